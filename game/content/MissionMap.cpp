#include "game/content/MissionMap.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kClear = 40;   // flat ground kept on either side of a road and round a flat area
constexpr float kRise = 160;   // distance over which a hill grows to its full height
constexpr float kHill = 22;    // the highest hill

float distanceToRoad(const MissionMapPlan::Road& r, eng::Vec2 p) {
    const eng::Vec2 along = r.to - r.from;
    const float length2 = glm::dot(along, along);
    const float t = length2 > 0 ? std::clamp(glm::dot(p - r.from, along) / length2, 0.f, 1.f) : 0.f;
    return glm::length(p - (r.from + along * t));
}

float distanceToArea(const MissionMapPlan::Area& a, eng::Vec2 p) {
    const eng::Vec2 outside = glm::max(glm::max(a.min - p, p - a.max), eng::Vec2(0));
    return glm::length(outside);
}

// Two crossing swells: long, low ridges rather than bumps a car would jump on.
float swell(eng::Vec2 p) {
    return 0.5f + 0.25f * std::sin(p.x / 190 + 1.3f * std::sin(p.y / 410)) +
           0.25f * std::sin(p.y / 150 + 0.8f * std::cos(p.x / 330));
}

}  // namespace

const MissionMapPlan& missionMapPlan() {
    // The long road from the north-west corner south, east along the plain and north past the
    // town; the town's two streets and the two streets that join them.
    static const MissionMapPlan plan{
        95,
        {2100, 2300},
        {{{15, 2290}, {15, 1345}},
         {{15, 1345}, {2020, 1345}},
         {{2020, 1345}, {2020, 280}},
         {{1940, 930}, {2066, 930}},
         {{1940, 870}, {2066, 870}},
         {{1940, 870}, {1940, 930}},
         {{2066, 870}, {2066, 930}}},
        {{{0, 1050}, {70, 2300}}, {{1880, 0}, {2100, 1000}}},
    };
    return plan;
}

float missionHillHeight(const MissionMapPlan& plan, eng::Vec2 at) {
    float nearest = kClear + kRise;
    for (const MissionMapPlan::Road& r : plan.roads) nearest = std::min(nearest, distanceToRoad(r, at));
    for (const MissionMapPlan::Area& a : plan.flats) nearest = std::min(nearest, distanceToArea(a, at));
    const float t = std::clamp((nearest - kClear) / kRise, 0.f, 1.f);
    return kHill * t * t * (3 - 2 * t) * swell(at);
}

}  // namespace game
