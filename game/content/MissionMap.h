#pragma once
// The mission map's plan: its roads, the areas the missions are played on, and the gentle hills
// everywhere else. tools/missionmap lays the roads and the town from it and the terrain model
// raises the hills from it, so a hill never rises under a road or a mission.
//
// Coordinates are world metres on the plain: x east, z north, from the map's south-west corner.
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct MissionMapPlan {
    struct Road {
        eng::Vec2 from, to;  // (x, z), along one axis
    };
    struct Area {
        eng::Vec2 min, max;  // (x, z)
    };
    float ground;     // height of the plain, its roads and the town
    eng::Vec2 size;   // (x, z) of the terrain
    std::vector<Road> roads;
    std::vector<Area> flats;  // where the missions' suspects, gates and the town lie
};

const MissionMapPlan& missionMapPlan();

// Height of the terrain above the plain at (x, z): 0 near the roads and the flat areas, rising
// smoothly to gentle hills away from them.
float missionHillHeight(const MissionMapPlan& plan, eng::Vec2 at);

}  // namespace game
