#pragma once
// The city's layout in one place: a square street grid of two-way roads, the lanes the traffic
// keeps to, the junctions with their lights and stop zones, and the closed routes of the traffic
// cars and pedestrians. Right-hand traffic; every route keeps to the kerb-side lane.
//
// The grid grew round an old town of 3 x 3 blocks, which keeps its places, names and traffic:
// the named traffic cars, the races and the suspect drive there; the outer road is the ring road.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace citygen {

using eng::Vec3;

inline constexpr int kRoads = 7;              // roads along each axis, numbered from 0
inline constexpr int kTownFirstRoad = 2;      // the old town's roads are 2 to 5
inline constexpr int kTownRoads = 4;
inline constexpr float kRoadSpacing = 80;     // between neighbouring parallel roads
inline constexpr float kLaneOffset = 5.25f;   // kerb-side lane centre from the road's centre line
inline constexpr float kInnerLaneOffset = 1.75f;

// Stop zone of the light governing an arm: a box across the arriving lane whose downstream edge is
// this far from the junction centre. The lights switch both ways at once, with no time when all
// are red, so the zone stands well back and is long: neither a car that waited in it nor one that
// reaches it just as it clears can get to the crossing lanes before the last car through before
// the red has left them. And no car can brake so late that it drives through the zone at red.
inline constexpr float kZoneNear = 22;
inline constexpr float kZoneLength = 10;
inline constexpr float kZoneWidth = 3;
inline constexpr float kZoneInLane = 2.64f;  // the lights' own local z values
inline constexpr float kZoneOutOfLane = 7.37f;

// Traffic cars: a sensor reaching this far ahead of the nose, longer than the braking distance
// at the top speeds below, so a car stops before it touches the one in front.
inline constexpr float kSensorLength = 5;
// Turned briskly, so the sensor looks round a corner almost as soon as the car takes it.
inline constexpr float kCarTurnRate = 10;

// Pedestrians walk round each block on the pavement, two paths in opposite directions.
inline constexpr float kWalkInsetOuter = 8.8f;  // from the road's centre line
inline constexpr float kWalkInsetInner = 9.5f;
inline constexpr float kPavementTop = 0.15f;

// Centre line of road `index` along either axis; the old town is centred on the origin.
constexpr float roadPosition(int index) {
    return (static_cast<float>(index - kTownFirstRoad) - (kTownRoads - 1) / 2.f) * kRoadSpacing;
}
constexpr bool inTown(int index) { return index >= kTownFirstRoad && index < kTownFirstRoad + kTownRoads; }
// A block is in the old town when both its roads are: block (i, j) lies between roads i and i + 1.
constexpr bool blockInTown(int i, int j) { return inTown(i) && inTown(i + 1) && inTown(j) && inTown(j + 1); }
// Roads and blocks are named by their number counted from the old town's first road, as the old
// town always was: "Kavsak11" is at (-40, -40), "Kavsak-20" west of it.
std::string label(int index);

struct Arm {
    Vec3 arriving;  // direction of travel of cars arriving on this arm
};

struct Junction {
    int ix, iz;
    std::string name;  // its two road labels
    Vec3 centre;
    std::vector<Arm> arms;  // arms that have a road; lights only where three or four meet
    bool hasLights() const { return arms.size() >= 3; }
    // Which variant a light of this arm is: lights across a junction alternate in phase, and so
    // do neighbouring junctions.
    bool startsRed(const Arm& arm) const;
};

std::vector<Junction> junctions();

Vec3 rightOf(Vec3 direction);  // the driver's right

struct Route {
    std::string name;
    std::vector<Vec3> points;
    int followers = 0;  // how many cars or walkers start on it
};

struct CarPlan {
    std::string group, name;  // "BotAraba1", "BotCarTaxi"
    std::string kind;         // prefab: "BotTaxi", "BotSedan", "BotVan"
    std::string route;        // name of the route it drives
    int startIndex;           // first point it drives to
    Vec3 position;
    float yaw;  // degrees
    float maxSpeed;
    eng::Color paint;
};

std::vector<Route> carRoutes();
std::vector<CarPlan> carPlans(const std::vector<Route>& routes);

struct WalkerPlan {
    std::string name, route, outfit;  // outfit: the material of its clothes
    int startIndex;
    Vec3 position;
    float yaw, maxSpeed;
};

std::vector<Route> walkRoutes();
std::vector<WalkerPlan> walkerPlans(const std::vector<Route>& routes);

// Where the police car starts: the inner lane of a road no route needs there, heading +Z.
inline constexpr Vec3 kPoliceSpawn{-40 + kInnerLaneOffset, 0, 0};

}  // namespace citygen
