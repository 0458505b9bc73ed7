// missionmap: writes the mission map and the twenty missions as prefabs.
//
//   missionmap CONTENT_DIR    (writes CONTENT_DIR/prefabs/GorevHarita.json and GorevLevels.json)
//
// The map is one large terrain at the height the missions start at, with the roads and the town of
// the mission map's plan (game/content/MissionMap.h); the town's two parking decks are reached by
// ramps.
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/MissionMap.h"
#include "game/content/Models.h"

namespace {

using nlohmann::ordered_json;

// A world point with y up; the tool lays the map out in x and z and takes most heights from
// kGround.
struct P {
    float x, y, z;
};

// Both values are read from the plan before main runs, so a change to the plan moves roads, decks,
// cars and gates together.
const float kGround = game::missionMapPlan().ground;
const float kMapWidth = game::missionMapPlan().size.x;

// Rounds to three decimals, which hides float noise: 95.173f widened to double comes out as
// 95.173. Whole results become integers, so 95 is written as 95 and not 95.0.
ordered_json number(double v) {
    const double r = std::round(v * 1000) / 1000;
    if (r == std::round(r)) return static_cast<long>(r);
    return r;
}
ordered_json vec(P p) { return {number(p.x), number(p.y), number(p.z)}; }

std::string numbered(const char* stem, std::size_t i) {
    std::string name = stem;
    name += std::to_string(i);
    return name;
}

// A yaw of zero leaves the rotation key out. The components value is an array holding one object,
// hence the extra braces.
ordered_json mesh(const std::string& name, P at, const char* model, float yaw = 0) {
    ordered_json o{{"name", name}, {"position", vec(at)}};
    if (yaw != 0) o["rotation"] = {0, number(yaw), 0};
    o["components"] = {{{"type", "MeshRenderer"}, {"mesh", model}}};
    return o;
}

// Road tiles from a to b along one axis, each tile one draw item of an instanced batch.
void road(ordered_json& tiles, eng::Vec2 from, eng::Vec2 to) {
    // The plan is flat, so the y of its 2D points becomes z here.
    const P a{from.x, 0, from.y}, b{to.x, 0, to.y};
    const float tile = game::roadLayout().tileSize;
    const bool alongX = std::fabs(b.x - a.x) > std::fabs(b.z - a.z);
    const float length = alongX ? std::fabs(b.x - a.x) : std::fabs(b.z - a.z);
    // Rounds down, and the loop then lays count + 1 tiles so that both ends get one: a length of
    // 100 with tiles of 20 gives count 5 and six tiles.
    const int count = static_cast<int>(length / tile);
    for (int i = 0; i <= count; ++i) {
        // A road shorter than one tile has count 0; the test avoids dividing by zero and leaves a
        // single tile at the start.
        const float t = count == 0 ? 0 : static_cast<float>(i) / static_cast<float>(count);
        // The small lift keeps the tile off the terrain's own height, where the two surfaces would
        // flicker.
        const P at{a.x + (b.x - a.x) * t, kGround + 0.01f, a.z + (b.z - a.z) * t};
        // The number comes from the shared array, so it runs on from one road to the next and no
        // two tiles get the same name.
        tiles.push_back(mesh(numbered("Yol", tiles.size()), at, "road_straight", alongX ? 90.f : 0.f));
    }
}

// A parking deck (a flat-roofed building scaled to size) of the given top height with a ramp down to the ground on its south side.
ordered_json deck(const std::string& name, P centre, float width, float depth, float top) {
    // top is a world height, not a height above ground, and centre.y is not read.
    const float height = top - kGround;
    // With length tied to height, the slope is the same for every deck, about 14 degrees.
    const float rampLength = height * 4;
    const float slope = std::atan2(height, rampLength) * 180 / 3.14159265f;
    ordered_json d{{"name", name}, {"position", vec({centre.x, kGround, centre.z})}};
    d["children"] = ordered_json::array();
    d["children"].push_back({{"name", "Govde"},
                             {"scale", {number(width / 14), number(height / 15), number(depth / 12)}},
                             {"components", {{{"type", "MeshRenderer"}, {"mesh", "building_1"}}}}});
    // The collider is a child of its own so that the body's scale does not stretch it. Its centre
    // sits at half height because the deck's origin is on the ground, which puts its upper face at
    // top.
    d["children"].push_back({{"name", "Ust"},
                             {"components",
                              {{{"type", "BoxCollider"},
                                {"center", {0, number(height / 2), 0}},
                                {"size", {number(width), number(height), number(depth)}}}}}});
    // The tilted slab has to cover the sloping distance, not the floor distance: a height of 10
    // gives a ramp length of 40 and a run of about 41.23.
    const float run = std::sqrt(rampLength * rampLength + height * height);
    // The slab is placed by its middle, halfway up and half a ramp length beyond the deck's south
    // edge, so its ends meet the roof and the ground. The collider's upper face is at y 0 of the
    // slab, level with its origin.
    d["children"].push_back(
        {{"name", "Rampa"},
         {"position", {0, number(height / 2), number(-depth / 2 - rampLength / 2)}},
         {"rotation", {number(-slope), 0, 0}},
         {"scale", {number(width / 20), 1, number(run / 20)}},
         {"components",
          {{{"type", "MeshRenderer"}, {"mesh", "pavement"}},
           {{"type", "BoxCollider"}, {"center", {0, -0.25, 0}}, {"size", {20, 0.5, 20}}}}}});
    return d;
}

ordered_json map() {
    ordered_json children = ordered_json::array();
    // The terrain is one mesh and one collider, laid from the map's corner.
    children.push_back({{"name", "Zemin"},
                        {"position", vec({0, kGround, 0})},
                        {"components",
                         {{{"type", "MeshRenderer"}, {"mesh", "mission_terrain"}},
                          {{"type", "MeshCollider"}, {"mesh", "mission_terrain"}}}}});
    ordered_json tiles = ordered_json::array();
    for (const game::MissionMapPlan::Road& r : game::missionMapPlan().roads) road(tiles, r.from, r.to);
    children.push_back({{"name", "Yollar"}, {"children", tiles}});

    ordered_json town = ordered_json::array();
    const char* models[] = {"building_1", "building_2", "building_3", "building_5"};
    // n is raised before use, so names run from Bina1 to Bina6 and the models start at building_2,
    // with building_1 at the fourth.
    std::size_t n = 0;
    for (float z = 890; z <= 910; z += 20) {
        for (float x = 1960; x <= 2000; x += 20) {
            ++n;
            town.push_back(mesh(numbered("Bina", n), {x, kGround, z}, models[n % 4]));
        }
    }
    // Missions 14 and 15 start on this deck and mission 9 on the next one. Moving or resizing a
    // deck means checking those starts in kMissions.
    town.push_back(deck("Otopark1", {2084, 0, 897}, 20, 86, 105));
    town.push_back(deck("Otopark2", {2049, 0, 912}, 16, 20, 101.2f));
    children.push_back({{"name", "Kasaba"}, {"children", town}});
    return {{"name", "GorevHarita"}, {"children", children}};
}

struct MissionSetup {
    P start;
    int suspects;  // 0: a patrol through gates instead
};

// The starts of the mission table, beside the number of suspects each mission's label names.
const MissionSetup kMissions[20] = {
    {{14.66f, 95.173f, 2277.05f}, 1}, {{14.66f, 95.173f, 2277.05f}, 1}, {{14.66f, 95.173f, 2277.05f}, 0},
    {{35.59f, 95.173f, 1345.41f}, 0}, {{2022.09f, 95.173f, 298.51f}, 2}, {{2010.8f, 95.173f, 340.25f}, 3},
    {{2010.8f, 95.173f, 406.7f}, 3},  {{2014.88f, 95.22f, 464.88f}, 3},  {{2049.35f, 101.395f, 918.98f}, 4},
    {{2035.93f, 95.29f, 929.9f}, 4},  {{2035.93f, 95.29f, 929.9f}, 6},   {{1988.04f, 95.29f, 926.2f}, 1},
    {{2008.17f, 95.29f, 928.49f}, 3}, {{2083.942f, 105.204f, 927.202f}, 3}, {{2084.3f, 105.204f, 866.5f}, 2},
    {{2017.82f, 95.29f, 870.434f}, 7}, {{2035.93f, 95.29f, 929.9f}, 4},  {{2035.93f, 95.29f, 929.9f}, 4},
    {{2035.93f, 95.29f, 929.9f}, 4},  {{2035.93f, 95.29f, 929.9f}, 7},
};

// Everything of a mission lies south of its start, where the police car faces, and towards the
// middle of the plain; from a deck it begins past the foot of the ramp.
constexpr float kAhead = -1;
float inward(P start) { return start.x > kMapWidth / 2 ? -1.f : 1.f; }
// The margin of 1 absorbs the small differences between street starts, 95.173 to 95.29; the deck
// starts are at 101.395 and higher.
float pastRamp(P start) { return start.y > kGround + 1 ? 120.f : 0.f; }

ordered_json suspect(int mission, int i, P start) {
    const float dir = kAhead;
    // Cars queue 25 apart. Mission 14 starts on a deck at z 927.202, so its first car stands 160
    // further south, at 767.202.
    const float ahead = 40 + 25 * static_cast<float>(i) + pastRamp(start);
    const float side = inward(start) * (30 + 12 * static_cast<float>(i));
    const P at{start.x, kGround, start.z + dir * ahead};
    const std::string route = numbered("Rota", static_cast<std::size_t>(i));
    // These paths must match the names given to the level, route and points, or the waypoints
    // point at nothing. Routes count from 0 but cars from 1, so Suclu1 drives Rota0.
    const std::string base = numbered("Levels/Level", static_cast<std::size_t>(mission)) + "/" + route + "/";
    ordered_json points = ordered_json::array(), refs = ordered_json::array();
    // A rectangle that ends where the car starts, so the route closes. Mission 5's second car
    // comes nearest the map's edge at z 0: 298.51 - 65 - 220 = 13.51.
    const P corners[4] = {{at.x, kGround, at.z + dir * 220}, {at.x + side, kGround, at.z + dir * 220},
                          {at.x + side, kGround, at.z}, {at.x, kGround, at.z}};
    for (std::size_t k = 0; k < 4; ++k) {
        points.push_back({{"name", numbered("N", k)}, {"position", vec(corners[k])}});
        refs.push_back(base + numbered("N", k));
    }
    // Later missions flee faster and take more rams.
    const float m = static_cast<float>(mission);
    // The 180 degree turn faces the car south, in step with kAhead. arabaHP uses integer division:
    // 1 for missions 1 to 7, 2 up to 14, then 3.
    ordered_json car{{"prefab", "SuspectCar"},
                     {"name", numbered("Suclu", static_cast<std::size_t>(i + 1))},
                     {"position", vec(at)},
                     {"rotation", {0, 180, 0}},
                     {"components",
                      {{{"type", "SucluCar"},
                        {"waypoints", refs},
                        {"maxSpeed", number(10 + m * 0.3f)},
                        {"maxKacOlsun", number(16 + m * 0.8f)},
                        {"hizArtisKacOlsun", number(3 + m * 0.2f)},
                        {"arabaHP", 1 + (mission - 1) / 7},
                        {"cam1", "Main Camera"},
                        {"canvasUI", "Canvas/GorevHud"}}}}};
    // Route and car are returned apart so the caller can make them siblings; under the car, the
    // waypoints would move with it.
    return {{"route", {{"name", route}, {"children", points}}}, {"car", car}};
}

// Appends the gates to the level's children and returns their paths in driving order. For mission
// 3 they stand at z 2197.05, 2117.05 and 2037.05. pastRamp is not applied, as both patrols,
// missions 3 and 4, start at street height.
ordered_json gates(int mission, P start, ordered_json& children) {
    ordered_json refs = ordered_json::array();
    for (std::size_t k = 0; k < 3; ++k) {
        const P at{start.x, kGround, start.z + kAhead * 80 * static_cast<float>(k + 1)};
        children.push_back({{"name", numbered("Kapi", k + 1)},
                            {"position", vec(at)},
                            {"components",
                             {{{"type", "MeshRenderer"}, {"mesh", "checkpoint_gate"}},
                              {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 2, 0}}, {"size", {12, 4, 2}}},
                              {{"type", "GorevKapisi"}}}}});
        refs.push_back(numbered("Levels/Level", static_cast<std::size_t>(mission)) + "/" + numbered("Kapi", k + 1));
    }
    return refs;
}

ordered_json levels() {
    ordered_json list = ordered_json::array();
    // Missions count from 1 and the table from 0; the limit must match the table's length.
    for (int mission = 1; mission <= 20; ++mission) {
        const MissionSetup& s = kMissions[mission - 1];
        ordered_json children = ordered_json::array(), cars = ordered_json::array(), gateRefs = ordered_json::array();
        for (int i = 0; i < s.suspects; ++i) {
            ordered_json sc = suspect(mission, i, s.start);
            children.push_back(sc["route"]);
            children.push_back(sc["car"]);
            cars.push_back(numbered("Levels/Level", static_cast<std::size_t>(mission)) + "/" +
                           sc["car"]["name"].get<std::string>());
        }
        if (s.suspects == 0) gateRefs = gates(mission, s.start, children);
        ordered_json goal{{"type", "GorevHedef"}, {"counter", "Canvas/GorevHud/Counter"}, {"levels", "GameManager"}};
        // A level gets either suspects or gates, and the key for the other is left out instead of
        // written as an empty list.
        if (!cars.empty()) goal["suspects"] = cars;
        if (!gateRefs.empty()) goal["gates"] = gateRefs;
        list.push_back({{"name", numbered("Level", static_cast<std::size_t>(mission))},
                        {"active", false},
                        {"components", {goal}},
                        {"children", children}});
    }
    // This root name is the first part of every path built above, so renaming it breaks them all.
    return {{"name", "Levels"}, {"children", list}};
}

// A failed open also leaves the stream in a failed state, so one check after the output covers it.
// The stream creates no folders; prefabs must already exist.
bool write(const std::string& path, const ordered_json& j) {
    std::ofstream out(path);
    out << j.dump(1) << '\n';
    if (!out) std::cerr << "missionmap: cannot write " << path << '\n';
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: missionmap CONTENT_DIR\n";
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/prefabs/";
    // If the map cannot be written, the levels are neither built nor written.
    return write(dir + "GorevHarita.json", map()) && write(dir + "GorevLevels.json", levels()) ? 0 : 1;
}
