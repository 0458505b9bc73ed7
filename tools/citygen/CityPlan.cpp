#include "tools/citygen/CityPlan.h"

#include <cmath>
#include <stdexcept>

#include "game/content/Models.h"

namespace citygen {

namespace {

constexpr float kTurnRadius = 4;          // of the arcs through a junction corner
constexpr float kRouteSpacing = 10;       // longest straight between route points
constexpr float kStartClearance = 28;     // cars start this far from any junction centre
constexpr float kStartSpacing = 9.5f;     // and this far from each other
constexpr int kCarsRoundABlock = 1;       // outside the old town
constexpr int kWalkersRoundABlock = 1;    // outside the old town

Vec3 node(int ix, int iz) { return {roadPosition(ix), 0, roadPosition(iz)}; }

Vec3 direction(Vec3 from, Vec3 to) { return glm::normalize(to - from); }

bool same(Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-3f; }

float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * 180 / 3.14159265f; }

// Points of the quarter arc that takes a car from lane `dIn` at a corner to lane `dOut`.
std::vector<Vec3> cornerArc(Vec3 centre, Vec3 dIn, Vec3 dOut) {
    const Vec3 rIn = rightOf(dIn);
    const bool right = same(dOut, rIn);
    if (!right && !same(dOut, -rIn)) throw std::logic_error("a route corner must turn by 90 degrees");
    // Where the two lanes' centre lines cross, then the arc tangent to both.
    const Vec3 cross = centre + rIn * kLaneOffset + dIn * (right ? -kLaneOffset : kLaneOffset);
    const Vec3 start = cross - dIn * kTurnRadius;
    const Vec3 side = right ? rIn : -rIn;
    const Vec3 arcCentre = start + side * kTurnRadius;
    std::vector<Vec3> points;
    for (int step = 0; step <= 3; ++step) {
        const float a = static_cast<float>(step) * 3.14159265f / 6;
        points.push_back(arcCentre - side * (kTurnRadius * std::cos(a)) + dIn * (kTurnRadius * std::sin(a)));
    }
    return points;
}

// A closed route through the given corner junctions, in order; junctions between two corners
// are driven straight through.
Route loop(const std::string& name, const std::vector<std::pair<int, int>>& corners) {
    Route r{name, {}};
    const std::size_t n = corners.size();
    std::vector<std::vector<Vec3>> arcs;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 prev = node(corners[(k + n - 1) % n].first, corners[(k + n - 1) % n].second);
        const Vec3 here = node(corners[k].first, corners[k].second);
        const Vec3 next = node(corners[(k + 1) % n].first, corners[(k + 1) % n].second);
        arcs.push_back(cornerArc(here, direction(prev, here), direction(here, next)));
    }
    for (std::size_t k = 0; k < n; ++k) {
        for (const Vec3& p : arcs[k]) r.points.push_back(p);
        const Vec3 from = arcs[k].back(), to = arcs[(k + 1) % n].front();
        const int pieces = static_cast<int>(std::ceil(glm::distance(from, to) / kRouteSpacing));
        for (int i = 1; i < pieces; ++i)
            r.points.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(pieces)));
    }
    return r;
}

// The rectangle of junctions from (i0, j0) to (i1, j1), driven with its inside on the right.
Route rectangle(const std::string& name, int i0, int j0, int i1, int j1) {
    return loop(name, {{i0, j0}, {i0, j1}, {i1, j1}, {i1, j0}});
}

// Junctions of the old town, numbered 0 to 3 each way, to the grid's own numbers.
Route townRectangle(const std::string& name, int i0, int j0, int i1, int j1) {
    const int t = kTownFirstRoad;
    return rectangle(name, t + i0, t + j0, t + i1, t + j1);
}

float distanceToNearestJunction(Vec3 p) {
    float best = 1e9f;
    for (int ix = 0; ix < kRoads; ++ix)
        for (int iz = 0; iz < kRoads; ++iz) best = std::fmin(best, glm::distance(p, node(ix, iz)));
    return best;
}

struct Slot {
    Vec3 position;
    int nextPoint;
    float yaw;
};

// Where a car of this route may start: midway between two points of a straight, well clear of
// junctions and of their stop zones.
std::vector<Slot> startSlots(const Route& r) {
    std::vector<Slot> slots;
    const int n = static_cast<int>(r.points.size());
    for (int i = 0; i < n; ++i) {
        const Vec3 a = r.points[static_cast<std::size_t>(i)], b = r.points[static_cast<std::size_t>((i + 1) % n)];
        const Vec3 mid = (a + b) * 0.5f;
        if (distanceToNearestJunction(mid) > kStartClearance) slots.push_back({mid, (i + 1) % n, yawOf(b - a)});
    }
    return slots;
}

struct CarName {
    const char* group;
    const char* name;
};

// Object names and groups of the cars the police can pull over.
const CarName kCarNames[] = {
    {"BotAraba1", "BotCarTaxi"}, {"BotAraba2", "BotCar2"},     {"BotAraba3", "BotCar3"},   {"BotAraba4", "BotCarTruck"},
    {"BotAraba5", "BotCar4"},    {"BotAraba7", "BotCar6"},     {"BotAraba8", "BotCar7"},   {"BotAraba9", "BotCar8"},
    {"BotAraba10", "BotCar9"},   {"BotAraba11", "BotCar10"},   {"BotAraba12", "BotCar11"}, {"BotAraba13", "BotCar12"},
    {"BotAraba14", "BotCar13"},  {"BotAraba15", "BotCar14"},   {"BotAraba16", "BotCar15"}, {"BotAraba17", "BotCar16"},
    {"BotAraba18", "BotCar17"},  {"BotAraba19", "BotCar18"},   {"BotAraba20", "BotCar19"}, {"BotAraba21", "BotCar20"},
    {"BotAraba22", "BotCar21"},  {"BotAraba23", "BotCar22"},   {"BotAraba24", "BotCar23"}, {"BotAraba25", "BotCar24"},
    {"BotAraba26", "BotCar25"},  {"BotAraba27", "BotCar26"},   {"BotAraba28", "BotCar27"}, {"BotAraba29", "BotCar28"},
    {"BotAraba30", "BotCar29"},  {"BotAraba31", "BotCar30"},   {"BotAraba32", "BotCar31"}, {"BotAraba33", "BotCar32"},
};

const char* kindOf(const std::string& name) {
    if (name == "BotCarTaxi" || name == "BotCar9" || name == "BotCar17" || name == "BotCar25") return "BotTaxi";
    if (name == "BotCarTruck" || name == "BotCar12" || name == "BotCar22" || name == "BotCar30") return "BotVan";
    return "BotSedan";
}

// The rest of the traffic has no pull-over name: about one in four a taxi and one in five a van.
const char* extraKind(std::size_t n) { return n % 4 == 1 ? "BotTaxi" : n % 5 == 3 ? "BotVan" : "BotSedan"; }

const eng::Color kPaints[] = {{0.75f, 0.1f, 0.1f, 1}, {0.15f, 0.3f, 0.7f, 1}, {0.9f, 0.9f, 0.88f, 1},
                              {0.2f, 0.2f, 0.22f, 1}, {0.55f, 0.58f, 0.6f, 1}, {0.1f, 0.45f, 0.25f, 1},
                              {0.85f, 0.55f, 0.1f, 1}, {0.45f, 0.15f, 0.4f, 1}};

const float kSpeeds[] = {11, 12.5f, 11.5f, 13, 12};

}  // namespace

Vec3 rightOf(Vec3 d) { return glm::cross(eng::kUp, d); }

std::string label(int index) { return std::to_string(index - kTownFirstRoad); }

bool Junction::startsRed(const Arm& arm) const {
    const bool alongZ = std::fabs(arm.arriving.z) > 0.5f;
    return alongZ == ((ix + iz) % 2 == 0);
}

std::vector<Junction> junctions() {
    std::vector<Junction> all;
    for (int iz = 0; iz < kRoads; ++iz)
        for (int ix = 0; ix < kRoads; ++ix) {
            Junction j{ix, iz, label(ix) + label(iz), node(ix, iz), {}};
            // An arm exists where the road goes on; its cars arrive heading towards the centre.
            if (iz > 0) j.arms.push_back({{0, 0, 1}});
            if (iz < kRoads - 1) j.arms.push_back({{0, 0, -1}});
            if (ix > 0) j.arms.push_back({{1, 0, 0}});
            if (ix < kRoads - 1) j.arms.push_back({{-1, 0, 0}});
            all.push_back(j);
        }
    return all;
}

std::vector<Route> carRoutes() {
    std::vector<Route> routes;
    auto add = [&routes](Route r, int cars) {
        r.followers = cars;
        routes.push_back(std::move(r));
    };
    // The old town's routes first, as they always were: their cars are the ones the police can
    // pull over. Its outer road the other way round shares its lanes with no other route there,
    // so it takes the most.
    for (int j = 0; j < kTownRoads - 1; ++j)
        for (int i = 0; i < kTownRoads - 1; ++i)
            add(townRectangle("Blok" + std::to_string(i) + std::to_string(j), i, j, i + 1, j + 1), 2);
    const int last = kTownRoads - 1, t = kTownFirstRoad;
    add(townRectangle("Cevre", 0, 0, last, last), 2);
    // Only the four corners are turned, to the left.
    add(loop("CevreTers", {{t, t}, {t + last, t}, {t + last, t + last}, {t, t + last}}), 6);
    add(townRectangle("Yatay", 0, 1, 2, 2), 2);
    add(townRectangle("Dikey", 1, 0, 2, 2), 2);
    add(townRectangle("Kare", 1, 1, 3, 3), 2);
    // Round every block outside it, so each lane of every road has its traffic; round the blocks
    // along the ring road the other way too, for the ring road's outer lanes. Short loops: a car
    // comes round again within a couple of minutes, however many lights it meets.
    for (int j = 0; j + 1 < kRoads; ++j)
        for (int i = 0; i + 1 < kRoads; ++i) {
            if (blockInTown(i, j)) continue;
            const std::string name = "Blok" + label(i) + label(j);
            add(rectangle(name, i, j, i + 1, j + 1), kCarsRoundABlock);
            if (i == 0 || j == 0 || i + 2 == kRoads || j + 2 == kRoads)
                add(loop(name + "Ters", {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}), kCarsRoundABlock);
        }
    return routes;
}

std::vector<CarPlan> carPlans(const std::vector<Route>& routes) {
    std::vector<CarPlan> plans;
    std::vector<Vec3> taken;
    std::size_t next = 0;
    for (const Route& route : routes) {
        const std::vector<Slot> slots = startSlots(route);
        const int count = route.followers;
        for (int c = 0; c < count; ++c) {
            // Spread evenly round the route, moving on past slots too near a car already placed.
            std::size_t s = slots.size() * static_cast<std::size_t>(c) / static_cast<std::size_t>(count);
            auto clear = [&](const Slot& slot) {
                for (const Vec3& t : taken)
                    if (glm::distance(t, slot.position) < kStartSpacing) return false;
                return true;
            };
            std::size_t tries = 0;
            while (!clear(slots[s % slots.size()]) && ++tries < slots.size()) ++s;
            if (tries == slots.size()) throw std::logic_error("no room to start a car on " + route.name);
            const Slot& slot = slots[s % slots.size()];
            taken.push_back(slot.position);
            // The cars the police can pull over take the old town's routes, in their order.
            CarPlan plan{"", "", "", route.name, slot.nextPoint, slot.position, slot.yaw,
                         kSpeeds[next % std::size(kSpeeds)], kPaints[next % std::size(kPaints)]};
            if (next < std::size(kCarNames)) {
                plan.group = kCarNames[next].group;
                plan.name = kCarNames[next].name;
                plan.kind = kindOf(plan.name);
            } else {
                const std::string n = std::to_string(next - std::size(kCarNames) + 1);
                plan.group = "Trafik" + n;
                plan.name = "Arac" + n;
                plan.kind = extraKind(next);
            }
            plans.push_back(plan);
            ++next;
        }
    }
    if (next < std::size(kCarNames)) throw std::logic_error("every named car needs a route");
    return plans;
}

// Two paths round each block of the old town, with the most people, and one round each block
// outside it: every walker costs the physics world a body and the animation a walk cycle.
std::vector<Route> walkRoutes() {
    std::vector<Route> routes;
    auto block = [&routes](int i, int j) {
        const bool town = blockInTown(i, j);
        for (float inset : {kWalkInsetOuter, kWalkInsetInner}) {
            if (!town && inset == kWalkInsetInner) continue;
            const float x0 = roadPosition(i) + inset, x1 = roadPosition(i + 1) - inset;
            const float z0 = roadPosition(j) + inset, z1 = roadPosition(j + 1) - inset;
            const float y = kPavementTop;
            const bool outer = inset == kWalkInsetOuter;
            Route r{(outer ? "Dis" : "Ic") + label(i) + label(j), {}, town ? (outer ? 3 : 2) : kWalkersRoundABlock};
            if (outer)
                r.points = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
            else
                r.points = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
            routes.push_back(r);
        }
    };
    for (int j = 0; j + 1 < kRoads; ++j)
        for (int i = 0; i + 1 < kRoads; ++i)
            if (blockInTown(i, j)) block(i, j);
    for (int j = 0; j + 1 < kRoads; ++j)
        for (int i = 0; i + 1 < kRoads; ++i)
            if (!blockInTown(i, j)) block(i, j);
    return routes;
}

std::vector<WalkerPlan> walkerPlans(const std::vector<Route>& routes) {
    std::vector<WalkerPlan> plans;
    int n = 0;
    for (const Route& r : routes) {
        const bool outer = r.name.rfind("Dis", 0) == 0;
        const int walkers = r.followers;
        // Evenly spaced along the loop; all on one path walk at one speed, so none catches up.
        float perimeter = 0;
        for (std::size_t i = 0; i < r.points.size(); ++i)
            perimeter += glm::distance(r.points[i], r.points[(i + 1) % r.points.size()]);
        for (int w = 0; w < walkers; ++w) {
            float along = perimeter * (static_cast<float>(w) + 0.3f) / static_cast<float>(walkers);
            std::size_t i = 0;
            for (;; i = (i + 1) % r.points.size()) {
                const float side = glm::distance(r.points[i], r.points[(i + 1) % r.points.size()]);
                if (along < side) break;
                along -= side;
            }
            const Vec3 a = r.points[i], b = r.points[(i + 1) % r.points.size()];
            ++n;
            plans.push_back({"Yaya" + std::to_string(n), r.name, "pedestrian_outfit_" + std::to_string((n - 1) % game::kOutfitCount + 1),
                             static_cast<int>((i + 1) % r.points.size()), a + glm::normalize(b - a) * along,
                             yawOf(b - a), outer ? 1.4f : 1.2f});
        }
    }
    return plans;
}

}  // namespace citygen
