/*
 * Builds scene objects as JSON for two game modes, parking levels and races, plus the menu buttons
 * for the parking levels. For parking, levelPlan picks a builder by level number, the builder
 * fills a Level with a start, a spot and a Course of obstacles, and parkingCourses turns that into
 * objects. For races, route walks the old town's junctions with a seeded generator and track sets
 * starts, rings, arrows, a finish, a reward and a time limit along the walk. Objects find each
 * other by name paths such as ./ParkYeri, so renaming one means changing its paths.
 */
#include "tools/citygen/Courses.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/Tags.h"
#include "game/content/Models.h"
#include "tools/citygen/CityPlan.h"

namespace citygen {

namespace {

using nlohmann::ordered_json;

// Rounds to three decimals to hide float noise: 0.35f widened to double is 0.349999994 and comes
// out as 0.35. Whole results become integers, so 14.0 is written as 14.
ordered_json number(double v) {
    const double r = std::round(v * 1000) / 1000;
    if (r == std::round(r)) return static_cast<long>(r);
    return r;
}
ordered_json vec(Vec3 v) { return {number(v.x), number(v.y), number(v.z)}; }
ordered_json yaw(float degrees) { return {0, number(degrees), 0}; }

std::string numbered(const char* stem, int n) {
    std::string s = stem;
    s += std::to_string(n);
    return s;
}

// ---- Parking ----

// The lot east of the ring road, where every level is laid out (one is shown at a time).
constexpr Vec3 kLot{roadPosition(kRoads - 1) + 70, 0, 0};
constexpr float kCarRideHeight = 0.35f;

// Collects one level's obstacles. Cones, barriers, cars and wheels share the counter n, so numbers
// run on across stems, as in Koni1, Koni2, Bariyer3, and an obstacle inserted early renumbers the
// later ones.
struct Course {
    ordered_json items = ordered_json::array();
    int n = 0;
    std::string name(const char* stem) { return numbered(stem, ++n); }

    void cone(float x, float z) {
        items.push_back({{"name", name("Koni")},
                         {"position", vec({x, 0, z})},
                         {"components",
                          {{{"type", "MeshRenderer"}, {"mesh", "traffic_cone"}},
                           {{"type", "BoxCollider"}, {"center", {0, 0.4, 0}}, {"size", {0.45, 0.8, 0.45}}, {"isTrigger", true}},
                           {{"type", "Engel"}}}}});
    }
    void cones(Vec3 from, Vec3 to, float spacing = 1.6f) {
        const float length = glm::length(to - from);
        // Both ends get a cone, so the spacing is stretched to fit: 14 m divide into round(8.75) =
        // 9 gaps of about 1.56 m, hence 10 cones. The minimum of 1 prevents a division by zero
        // when the points coincide.
        const int count = std::max(1, static_cast<int>(std::round(length / spacing)));
        for (int i = 0; i <= count; ++i) {
            const Vec3 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(count));
            cone(p.x, p.z);
        }
    }
    void barrier(float x, float z, float degrees) {
        items.push_back({{"name", name("Bariyer")},
                         {"position", vec({x, 0, z})},
                         {"rotation", yaw(degrees)},
                         {"components",
                          {{{"type", "MeshRenderer"}, {"mesh", "barrier"}},
                           {{"type", "BoxCollider"}, {"center", {0, 0.5, 0}}, {"size", {2, 1, 0.3}}},
                           {{"type", "Engel"}}}}});
    }
    // A wall of barriers end to end from one point to another.
    void barriers(Vec3 from, Vec3 to) {
        const Vec3 d = to - from;
        // Barriers are 2 m long, so 7.5 m gives round(3.75) = 4 of them at a pitch of 1.875 m,
        // overlapping slightly; a length that rounds down leaves small gaps instead.
        const int count = std::max(1, static_cast<int>(std::round(glm::length(d) / 2)));
        // The long side is local X while yaw turns local +Z, so the extra 90 degrees lays the
        // barrier along the line.
        const float degrees = std::atan2(d.x, d.z) * 180 / 3.14159265f + 90;
        for (int i = 0; i < count; ++i) {
            // Half a step in from each end, so that edges rather than centres meet the end points:
            // z -2 to 14 gives 8 barriers centred at -1, 1 and on to 13.
            const Vec3 p = from + d * ((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
            barrier(p.x, p.z, degrees);
        }
    }
    // Wheels and glass are children placed in the body's own frame. The paint number wraps round
    // the four colours and must not be negative, as the remainder would then index before the
    // array.
    void parked(float x, float z, float degrees, int paint) {
        const game::CarLayout& l = game::carLayout(game::CarKind::Sedan);
        const eng::Color paints[] = {{0.7f, 0.1f, 0.1f, 1}, {0.15f, 0.3f, 0.7f, 1}, {0.85f, 0.85f, 0.8f, 1}, {0.2f, 0.2f, 0.22f, 1}};
        const eng::Color c = paints[paint % 4];
        ordered_json wheels = ordered_json::array();
        for (Vec3 at : {l.wheelFL, l.wheelFR, l.wheelRL, l.wheelRR})
            wheels.push_back({{"name", name("Teker")},
                              {"position", vec(at)},
                              {"components", {{{"type", "MeshRenderer"}, {"mesh", l.wheel}}}}});
        wheels.push_back({{"name", "Cam"},
                          {"components", {{{"type", "MeshRenderer"}, {"mesh", l.glass}, {"color", {0.35, 0.45, 0.55, 0.6}}}}}});
        items.push_back({{"name", name("ParkAraba")},
                         {"position", vec({x, 0, z})},
                         {"rotation", yaw(degrees)},
                         {"components",
                          {{{"type", "MeshRenderer"}, {"mesh", l.body}, {"color", {c.r, c.g, c.b, 1}}},
                           {{"type", "BoxCollider"}, {"center", vec(l.bodyCenter)}, {"size", vec(l.bodyHalfExtents * 2.f)}},
                           {{"type", "Engel"}}}},
                         {"children", wheels}});
    }
};

struct Spot {
    float x, z, degrees, width, length;
};

// The spot's lines are drawn for a 2.5 x 5 m bay with its closed end at local -Z; the object's
// scale stretches lines and volume to the level's size together.
ordered_json spot(const Spot& s) {
    // A bay 3.6 wide and 6.6 long is scaled by 1.44 and 1.32, which takes the 2.5 x 5 trigger box
    // to the same size; its height keeps scale 1.
    return {{"name", "ParkYeri"},
            {"position", vec({s.x, 0, s.z})},
            {"rotation", yaw(s.degrees)},
            {"scale", vec({s.width / 2.5f, 1, s.length / 5})},
            {"components",
             {{{"type", "MeshRenderer"}, {"mesh", "parking_spot"}, {"material", "ParkLine"}},
              {{"type", "BoxCollider"}, {"center", {0, 1, 0}}, {"size", {2.5, 2, 5}}, {"isTrigger", true}},
              {{"type", "Park1"}}}}};
}

// Bays shrink from roomy to a hand's breadth either side of the car.
float bayWidth(int level) { return 3.6f - 1.2f * static_cast<float>(level - 1) / 20; }
// Falls evenly from 6.6 at level 1 to 5.3 at level 21. The parallel builder doesn't use it and
// sets its own length.
float bayLength(int level) { return 6.6f - 1.3f * static_cast<float>(level - 1) / 20; }

// Each level: its start (position and heading), its spot and what stands in the way.
struct Level {
    // Relative to the lot's centre, which the ParkingLevels object carries as its position. Y is
    // the ride height, while obstacles stand at 0.
    Vec3 start;
    float startYaw;
    Spot spot;
    Course course;
};

// Levels 1 to 3. The car starts facing +Z and the bay's heading of 180 turns its closed end away
// from the car, so it is entered nose first.
Level forwardBay(int k) {
    // Straight on, then with a kink and a slalom as the levels go on.
    Level v{{0, kCarRideHeight, -14}, 0, {0, 6, 180, bayWidth(k), bayLength(k)}, {}};
    // Level 2 shifts the bay 4 m to the left and level 3 shifts it 5 m to the right, +X being the
    // right of a car that faces +Z.
    const float offset = k == 1 ? 0.f : k == 2 ? -4.f : 5.f;
    v.spot.x = offset;
    // At level 1 the cones stand 3.6 / 2 + 1.6 = 3.4 m either side of the bay's centre.
    const float half = bayWidth(k) / 2 + 1.6f;
    v.course.cones({-4.5f, 0, -18}, {-4.5f, 0, -4});
    v.course.cones({4.5f, 0, -18}, {4.5f, 0, -4});
    v.course.cones({offset - half, 0, -2}, {offset - half, 0, 10});
    v.course.cones({offset + half, 0, -2}, {offset + half, 0, 10});
    v.course.cones({offset - half, 0, 10.5f}, {offset + half, 0, 10.5f});
    if (k == 3) {
        v.course.cone(-1.5f, -8);
        v.course.cone(2, -3);
    }
    return v;
}

// Levels 4 to 6. The side factor mirrors X values and headings together, so level 5 has its bay on
// the driver's left and the other two on the right.
Level sideBay(int k) {
    // A bay to the right of the lane, with parked cars either side from level 5.
    const float side = k == 5 ? -1.f : 1.f;
    // With side 1 the heading is -90, which opens the bay towards -X, where the lane is; with side
    // -1 both signs flip.
    Level v{{0, kCarRideHeight, -16}, 0, {side * 6.5f, 6, side * -90, bayWidth(k), bayLength(k)}, {}};
    v.course.cones({-side * 3.5f, 0, -20}, {-side * 3.5f, 0, 18});
    // The wall behind the bay. Level 4 has the longest bay here, 6.405, which ends at x 6.5 + 3.2
    // = 9.7, just short of it.
    v.course.barriers({side * 10, 0, -2}, {side * 10, 0, 14});
    if (k >= 5) {
        // Level 5 is 3.36 wide, so each car's centre lies 1.68 + 1.3 + 0.9 = 3.88 from the bay's
        // centre, at z 2.12 and 9.88.
        const float gap = bayWidth(k) / 2 + 1.3f;
        v.course.parked(side * 6.5f, 6 - gap - 0.9f, side * 90, k);
        v.course.parked(side * 6.5f, 6 + gap + 0.9f, side * 90, k + 1);
    } else {
        v.course.cones({side * 4, 0, 6 - bayWidth(k) / 2 - 0.5f}, {side * 9, 0, 6 - bayWidth(k) / 2 - 0.5f});
        v.course.cones({side * 4, 0, 6 + bayWidth(k) / 2 + 0.5f}, {side * 9, 0, 6 + bayWidth(k) / 2 + 0.5f});
    }
    return v;
}

// Levels 7 to 9, and level 21 through finale. The start faces +Z with the bay behind it, whose
// open end faces the car at heading 0.
Level reverseBay(int k) {
    // The bay is behind the car: back into it between barriers.
    Level v{{0, kCarRideHeight, -4}, 0, {0, -14, 0, bayWidth(k), bayLength(k)}, {}};
    // The walls close in with the bay: 3.24 / 2 + 0.45 = 2.07 at level 7, and 1.65 at level 21.
    const float half = bayWidth(k) / 2 + 0.45f;
    v.course.barriers({-half, 0, -17.5f}, {-half, 0, -10});
    v.course.barriers({half, 0, -17.5f}, {half, 0, -10});
    // The back wall must stay beyond the longest bay built here, level 7's, which ends at z -14 -
    // 3.105 = -17.105.
    v.course.barriers({-half, 0, -17.8f}, {half, 0, -17.8f});
    v.course.cones({-5, 0, -9}, {-5, 0, 12});
    v.course.cones({5, 0, -9}, {5, 0, 12});
    if (k >= 8) v.course.parked(-half - 1.5f, -14, 0, k);
    if (k >= 9) v.course.parked(half + 1.5f, -14, 0, k + 1);
    return v;
}

Level parallel(int k) {
    // Between two parked cars along a kerb of barriers; the gap closes level by level.
    const float gap = 8.2f - 0.35f * static_cast<float>(k - 10);
    // The gap doubles as the bay's length, so the bay shortens as the parked cars close up: 8.2 at
    // level 10, 7.15 at level 13.
    Level v{{-1.2f, kCarRideHeight, -22}, 0, {3.4f, 2, 0, bayWidth(k), gap}, {}};
    v.course.barriers({5.6f, 0, -26}, {5.6f, 0, 30});
    // Centres lie half the gap plus 2.5 m from the bay's centre at z 2: level 10 has 4.1 + 2.5 =
    // 6.6, so z -4.6 and 8.6.
    v.course.parked(3.4f, 2 - gap / 2 - 2.5f, 0, k);
    v.course.parked(3.4f, 2 + gap / 2 + 2.5f, 0, k + 1);
    v.course.cones({-5.5f, 0, -26}, {-5.5f, 0, 30});
    if (k >= 12) v.course.parked(3.4f, 2 + gap / 2 + 8, 0, k + 2);
    if (k >= 13) v.course.cone(-2.5f, 14);
    return v;
}

Level rowBay(int k) {
    // One empty bay in a row of parked cars, turned into from the lane along the row.
    const float w = bayWidth(k), l = bayLength(k);
    // The bay moves away from the start by 4 m a level: x 0 at level 14, 12 at 17, 24 at 20. The
    // parked row, the wall and the far end of the cones are measured from x and move with it.
    const float x = 4 * static_cast<float>(k - 14);
    Level v{{-22, kCarRideHeight, -1}, 90, {x, 6, 180, w, l}, {}};
    // Three cars either side, with 0 left out as the empty bay. The pitch is the bay's width plus
    // 2, so 4.82 m at level 14.
    for (int i = -3; i <= 3; ++i) {
        if (i == 0) continue;
        v.course.parked(x + static_cast<float>(i) * (w + 2.0f), 6, 180, k + i + 3);
    }
    v.course.barriers({x - 14, 0, 6 + l / 2 + 0.6f}, {x + 14, 0, 6 + l / 2 + 0.6f});
    v.course.cones({-26, 0, -6}, {x + 16, 0, -6});
    return v;
}

// Levels 18 to 21. A shared builder runs first with k past its usual range, so its formulas go on
// shrinking the bay, and the lines below then add to or overwrite its result.
Level finale(int k) {
    // Slaloms and tight corners before the hardest bays: forward, parallel and reversing.
    Level v = k == 19 ? parallel(k) : k == 21 ? reverseBay(k) : rowBay(k);
    if (k == 21) {
        v.spot.width = bayWidth(k);
        // Cones alternate 1.6 m either side of the middle at z 2, 5.5, 9 and 12.5. The start moves
        // from z -4 to 16 so that they all lie between the car and the bay.
        for (int i = 0; i < 4; ++i) v.course.cone(i % 2 ? 1.6f : -1.6f, 2 + 3.5f * static_cast<float>(i));
        v.start = {0, kCarRideHeight, 16};
    }
    // Cones at x -18, -14, -10 and -6 alternate between z 0.6 and -2.6, either side of the line z
    // -1 on which the car starts.
    if (k == 18 || k == 20)
        for (int i = 0; i < 4; ++i) v.course.cone(-18 + 4 * static_cast<float>(i), i % 2 ? -2.6f : 0.6f);
    // Replaces only the spot's length; the parked cars keep the places parallel gave them from its
    // gap.
    if (k == 19) v.spot.length = 6.1f;
    return v;
}

// Each test relies on those above having failed, so the bounds must stay ascending. Moving one
// hands a builder values of k its formulas weren't set for, such as k - 10 in parallel.
Level levelPlan(int k) {
    if (k <= 3) return forwardBay(k);
    if (k <= 6) return sideBay(k);
    if (k <= 9) return reverseBay(k);
    if (k <= 13) return parallel(k);
    if (k <= 17) return rowBay(k);
    return finale(k);
}

}  // namespace

ordered_json parkingCourses() {
    ordered_json levels = ordered_json::array();
    // The lot's asphalt, shown with any level.
    ordered_json floor = ordered_json::array();
    const float tile = game::roadLayout().tileSize;
    // Four tiles by six, centred on the lot: adding half a tile puts i at -1.5, -0.5, 0.5 and 1.5
    // tiles.
    for (int i = -2; i < 2; ++i)
        for (int j = -3; j < 3; ++j)
            floor.push_back({{"name", numbered("Zemin", static_cast<int>(floor.size()) + 1)},
                             {"position", vec({(static_cast<float>(i) + 0.5f) * tile, 0, (static_cast<float>(j) + 0.5f) * tile})},
                             {"components", {{{"type", "MeshRenderer"}, {"mesh", "lot_tile"}}}}});
    levels.push_back({{"name", "Otopark"}, {"children", floor}});
    for (int k = 1; k <= kParkingLevels; ++k) {
        Level v = levelPlan(k);
        ordered_json children = ordered_json::array();
        // The level's ./Baslangic and ./ParkYeri paths look up this object and the next by name,
        // so both must stay its direct children.
        children.push_back({{"name", "Baslangic"}, {"position", vec(v.start)}, {"rotation", yaw(v.startYaw)}});
        children.push_back(spot(v.spot));
        children.push_back({{"name", "Engeller"}, {"children", v.course.items}});
        levels.push_back({{"name", numbered("Level", k)},
                          {"active", false},
                          {"components",
                           {{{"type", "ParkGorevi"},
                             {"level", k},
                             {"spot", "./ParkYeri"},
                             {"car", "Cars/test/PoliceCar1"},
                             {"start", "./Baslangic"},
                             {"finishMenu", "Canvas/ParkingFinish"},
                             {"failMenu", "Canvas/CrashPanel"},
                             {"ses", "ParkingLevels/Bitis"}}}},
                          {"children", children}});
    }
    levels.push_back({{"name", "Bitis"}, {"components", {{{"type", "SoundSource"}, {"clip", "finish"}}}}});
    ordered_json component{{"type", "ParkingLevels"}, {"loading", "Canvas/Loading"}, {"click", "GameManager/Click"}};
    // One field per level, such as Level1Game holding ./Level1; the paths must match the names
    // given in the loop above.
    for (int k = 1; k <= kParkingLevels; ++k) component[numbered("Level", k) + "Game"] = "./" + numbered("Level", k);
    return {{"name", "ParkingLevels"}, {"position", vec(kLot)}, {"components", {component}}, {"children", levels}};
}

ordered_json parkingList() {
    // Seven to a row, three rows; every level but the first under a cover until it is unlocked.
    constexpr float kColumn = 180, kRow = 175;
    // Path of the object returned below, so its last part must equal that object's name; the
    // buttons send their clicks there.
    const char* const root = "Canvas/ParkingLevels/Box/Levels/ParkingList";
    ordered_json buttons = ordered_json::array();
    // The same component type as on the lot, but here its fields point at the buttons' covers, not
    // at the courses.
    ordered_json component{{"type", "ParkingLevels"}, {"loading", "Canvas/Loading"}, {"click", "GameManager/Click"}};
    for (int k = 1; k <= kParkingLevels; ++k) {
        // Both count from 0: k = 9 gives column 1, row 1. Taking off 3 and 1 centres the grid, so
        // that button lands at (-360, 0).
        const int col = (k - 1) % 7, row = (k - 1) / 7;
        ordered_json button{{"prefab", "MenuButton"},
                            {"name", numbered("Level", k)},
                            {"components",
                             {{{"type", "Widget"},
                               {"position", {number((static_cast<float>(col) - 3) * kColumn), number((static_cast<float>(row) - 1) * kRow)}},
                               {"size", {150, 150}}},
                              {{"type", "Image"}, {"color", {0.16, 0.45, 0.9, 1}}},
                              {{"type", "Label"}, {"text", std::to_string(k)}, {"fontSize", 64}},
                              {{"type", "Button"},
                               {"onClick", {{{"target", root}, {"call", numbered("ParkingLevels.Level", k) + "Play"}}}}}}}};
        // Level 1 gets neither a cover nor a field for one, so the fields begin at Level2.
        if (k > 1) {
            button["children"] = {{{"name", "Kilit"},
                                   {"components",
                                    {{{"type", "Widget"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}},
                                     {{"type", "Image"}, {"color", {0.05, 0.06, 0.1, 0.8}}, {"cornerRadius", 48}},
                                     {{"type", "Label"}, {"text", "LOCKED"}, {"color", {0.75, 0.78, 0.85, 1}}, {"fontSize", 30}, {"bold", true}},
                                     {{"type", "TextKey"}, {"key", "parking.locked"}}}}}};
            component[numbered("Level", k)] = "./" + numbered("Level", k) + "/Kilit";
        }
        // push_back copies the button, so the cover has to be attached before this.
        buttons.push_back(button);
    }
    return {{"name", "ParkingList"}, {"components", {{{"type", "Widget"}, {"size", {1300, 560}}}, component}}, {"children", buttons}};
}

// ---- Races ----

namespace {

// In the first step nothing has been driven yet, and d only tells route which way counts as
// straight on.
struct Step {
    int ix, iz;  // the junction reached
    Vec3 d;      // the direction driven to reach it
};

// Races are laid in the old town, its junctions numbered 0 to 3 each way.
Vec3 junctionAt(int ix, int iz) { return {roadPosition(kTownFirstRoad + ix), 0, roadPosition(kTownFirstRoad + iz)}; }
float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * 180 / 3.14159265f; }

// A drive along the old town's grid from a junction: `segments` roads long, never turning back, the first
// race straight on so that it teaches the gates before the turns.
std::vector<Step> route(int race, int segments) {
    // The seed depends on the race number alone, so each run gives the same routes. Adding,
    // dropping or reordering calls to next changes the routes from race 2 on. Unsigned overflow
    // wraps by definition, which the generator needs.
    std::uint32_t seed = 2654435761u * static_cast<std::uint32_t>(race);
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        // Uses the upper bits, since the low bits of such a generator repeat with short periods.
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    std::vector<Step> steps;
    // Race 1 has three roads ahead of it before the town's edge, as many as track asks for. For
    // the others, the braces fix the order of the draws, ix before iz.
    Step at = race == 1 ? Step{2, 0, {0, 0, 1}} : Step{next(kTownRoads), next(kTownRoads), {0, 0, 0}};
    if (race != 1) {
        const Vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
        // Draws again until a road goes on that way, so the first step has somewhere to go; track
        // reads steps[1] and needs it to exist.
        do at.d = dirs[next(4)];
        while (at.ix + static_cast<int>(at.d.x) < 0 || at.ix + static_cast<int>(at.d.x) >= kTownRoads ||
               at.iz + static_cast<int>(at.d.z) < 0 || at.iz + static_cast<int>(at.d.z) >= kTownRoads);
    }
    steps.push_back(at);
    for (int i = 0; i < segments; ++i) {
        const Vec3 d = steps.back().d;
        std::vector<Vec3> ways;
        // The casts are exact, as each component is 0, 1 or -1 and rightOf keeps it so.
        for (Vec3 w : {d, d, rightOf(d), -rightOf(d)}) {  // straight on twice as likely
            const int x = steps.back().ix + static_cast<int>(w.x), z = steps.back().iz + static_cast<int>(w.z);
            if (x >= 0 && x < kTownRoads && z >= 0 && z < kTownRoads && (race != 1 || w == d)) ways.push_back(w);
        }
        // Only race 1, held to straight on, can run out of ways. With four junctions along each
        // axis, at least one of the two side turns stays inside the town.
        if (ways.empty()) break;
        const Vec3 w = ways[static_cast<std::size_t>(next(static_cast<int>(ways.size())))];
        steps.push_back({steps.back().ix + static_cast<int>(w.x), steps.back().iz + static_cast<int>(w.z), w});
    }
    return steps;
}

ordered_json point(const std::string& name, Vec3 at, float degrees) {
    return {{"name", name}, {"position", vec(at)}, {"rotation", yaw(degrees)}};
}

ordered_json track(int race) {
    // Three roads for races 1 to 3, four for 4 to 6, and so on.
    const std::vector<Step> steps = route(race, 3 + (race - 1) / 3);
    const Vec3 first = steps[1].d, r = rightOf(first);
    const Vec3 origin = junctionAt(steps[0].ix, steps[0].iz);
    const float heading = yawOf(first);
    constexpr float kInner = kInnerLaneOffset, kStartPast = 14, kFinishBefore = 16;
    ordered_json children = ordered_json::array();
    // Four starts one behind another in the inner lane, clear of the traffic in the kerb lane;
    // the driver's points by the driver's door.
    const float along[] = {kStartPast + 24, kStartPast + 16, kStartPast + 8, kStartPast};
    // Start0 is the furthest forward, 38 m past the junction, and Start3 the last, at 14 m.
    for (int i = 0; i < 4; ++i) {
        const Vec3 at = origin + first * along[i] + r * kInner + Vec3(0, kCarRideHeight, 0);
        children.push_back(point(numbered("Start", i), at, heading));
        // Two metres to the car's left, with the ride height added above taken off again.
        children.push_back(point(numbered("Start", i) + "C", at - r * 2.f - Vec3(0, kCarRideHeight, 0), heading));
    }
    // A ring halfway along every road and an arrow before every junction showing the way on.
    int rings = 0, arrows = 0;
    float length = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const Vec3 d = steps[i].d, side = rightOf(d);
        const Vec3 from = junctionAt(steps[i - 1].ix, steps[i - 1].iz), to = junctionAt(steps[i].ix, steps[i].iz);
        length += kRoadSpacing;
        // 3.5 is midway between the inner lane at 1.75 and the kerb lane at 5.25, so the ring is
        // centred on the two.
        ordered_json ring = point(numbered("Halka", ++rings), (from + to) * 0.5f + side * 3.5f, yawOf(d));
        ring["components"] = {{{"type", "MeshRenderer"}, {"mesh", "checkpoint_ring"}, {"material", "RaceRing"}}};
        children.push_back(ring);
        // No arrow at the last junction, where steps[i + 1] would be past the end.
        if (i + 1 < steps.size()) {
            ordered_json arrow = point(numbered("Ok", ++arrows), to - d * 18.f + side * 3.5f + Vec3(0, 0.3f, 0),
                                       yawOf(steps[i + 1].d));
            arrow["components"] = {{{"type", "MeshRenderer"}, {"mesh", "arrow"}, {"material", "RaceArrow"}}};
            arrow["scale"] = {2, 2, 2};
            children.push_back(arrow);
        }
    }
    // Measured from the rearmost start to the finish: three roads give 240 - 14 - 16 = 210 m.
    length -= kStartPast + kFinishBefore;
    const Vec3 last = steps.back().d;
    const Vec3 end = junctionAt(steps.back().ix, steps.back().iz) - last * kFinishBefore + rightOf(last) * 2.5f;
    // 2.4 a metre, to the nearest 50: 210 m gives 504 / 50 = 10.08, so 10 * 50 = 500.
    const int reward = 50 * static_cast<int>(std::lround(length * 2.4f / 50));
    ordered_json finish = point("Bitis", end, yawOf(last));
    // With its centre 2.5 m right of the road's centre line, the 14 m wide box reaches from 4.5 m
    // left of that line to 9.5 m right, across both lanes driven this way.
    finish["components"] = {
        {{"type", "BoxCollider"}, {"center", {0, 2, 0}}, {"size", {14, 4, 2}}, {"isTrigger", true}},
        {{"type", "Checkpoint"},
         {"sayi", race},
         {"kendi", "."},
         {"ses", "Levels/Ses"},
         {"VerilecekCoin", reward},
         {"coinText", "Canvas/CheckpointFinish/Box/Odul"},
         {"FinishMenu", "Canvas/CheckpointFinish"},
         {"car", "Cars/test/PoliceCar1"},
         {"crashScript", "Cars/test/PoliceCar1"},
         {"AdsScript", "Promotion"}}};
    finish["children"] = {{{"name", "Kapi"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "checkpoint_gate"}}}}}};
    children.push_back(finish);
    // Time to drive it at a steady 30 km/h, and a little over.
    const int seconds = static_cast<int>(std::ceil(length / 8.3f)) + 15;
    // 210 m allow ceil(25.3) + 15 = 41 s, written as 0 minutes 41; five roads, 370 m, allow 60 s,
    // written as 1 and 0.
    return {{"name", numbered("Parkur", race)},
            {"active", false},
            {"components",
             {{{"type", "Parkur"},
               {"car", "Cars/test/PoliceCar1"},
               {"karakter", "karakter"},
               {"spawn1", "../spawn1"},
               {"spawn1C", "../spawn1C"},
               {"spawn2", "../spawn2"},
               {"spawn2C", "../spawn2C"},
               {"spawn3", "../spawn3"},
               {"spawn3C", "../spawn3C"},
               {"finish", "./Bitis"},
               {"distance", "Canvas/DistancePanel"},
               {"arrow", "Cars/test/PoliceCar1/HedefOk"}},
              {{"type", "Countdown"}, {"loading", "Canvas/DistancePanel/Sure/Dolu"}, {"minutes", seconds / 60}, {"sec", seconds % 60}}}},
            {"children", children}};
}

}  // namespace

ordered_json raceTracks() {
    ordered_json children = ordered_json::array();
    // Markers without a position, reached as ./spawn1 from Levels and as ../spawn1 from each
    // Parkur, so they must stay beside the tracks.
    for (const char* name : {"spawn1", "spawn1C", "spawn2", "spawn2C", "spawn3", "spawn3C"})
        children.push_back({{"name", name}});
    // Each finish refers to this as Levels/Ses, which rests on this name and on that of the object
    // returned below.
    children.push_back({{"name", "Ses"}, {"components", {{{"type", "SoundSource"}, {"clip", "finish"}}}}});
    ordered_json levels{{"type", "CheckpointLevels"},
                        {"loading", "Canvas/Loading"},
                        {"click", "GameManager/Click"},
                        {"CharacterMain", "karakter"},
                        {"CarMain", "Cars/test/PoliceCar1"},
                        {"spawn1", "./spawn1"},
                        {"spawn1C", "./spawn1C"},
                        {"spawn2", "./spawn2"},
                        {"spawn2C", "./spawn2C"},
                        {"spawn3", "./spawn3"},
                        {"spawn3C", "./spawn3C"},
                        {"RateUsMenu", "Canvas/RatePanel"}};
    for (int k = 1; k <= kRaceTracks; ++k) {
        // The field says Level but the object is a Parkur: Level1Game holds ./Parkur1, the name
        // track gives it.
        levels[numbered("Level", k) + "Game"] = "./" + numbered("Parkur", k);
        children.push_back(track(k));
    }
    return {{"name", "Levels"},
            {"components", {levels, {{"type", "CheckpointGenel"}, {"Loading", "Canvas/Loading"}}}},
            {"children", children}};
}

}  // namespace citygen
