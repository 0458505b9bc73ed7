// The mission map's hills: never under a road or where a mission is played, gentle elsewhere,
// and the terrain model covering the whole plan.
#include "game/content/MissionMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Mesh.h"
#include "game/content/Models.h"

namespace {

using game::MissionMapPlan;
using eng::Vec2;

float height(Vec2 at) { return game::missionHillHeight(game::missionMapPlan(), at); }

TEST(MissionMap, RoadsAndMissionAreasStayFlat) {
    const MissionMapPlan& plan = game::missionMapPlan();
    // Across the whole asphalt and the pavement beside it, from end to end.
    const float reach = game::roadLayout().tileSize / 2 + 2;
    for (const MissionMapPlan::Road& r : plan.roads) {
        const Vec2 along = glm::normalize(r.to - r.from), across(-along.y, along.x);
        const float length = glm::length(r.to - r.from);
        for (float t = -reach; t <= length + reach; t += 5)
            for (float s = -reach; s <= reach; s += reach / 2) {
                const Vec2 p = r.from + along * t + across * s;
                ASSERT_EQ(height(p), 0) << "road point " << p.x << " " << p.y;
            }
    }
    for (const MissionMapPlan::Area& a : plan.flats)
        for (float x = a.min.x; x <= a.max.x; x += 10)
            for (float z = a.min.y; z <= a.max.y; z += 10) ASSERT_EQ(height({x, z}), 0) << "area point " << x << " " << z;
}

// The suspects follow their routes at the plain's height and the gates stand on it, so a hill
// anywhere along a route would swallow the car.
TEST(MissionMap, EveryRouteAndGateOfTheMissionsIsOnFlatGround) {
    std::ifstream in(std::string(DEVRIYE_CONTENT_DIR) + "/prefabs/GorevLevels.json");
    const nlohmann::json levels = nlohmann::json::parse(in);
    int checked = 0;
    auto at = [](const nlohmann::json& o) { return Vec2(o["position"][0].get<float>(), o["position"][2].get<float>()); };
    for (const auto& level : levels["children"])
        for (const auto& part : level["children"]) {
            const std::string name = part["name"];
            if (name.rfind("Kapi", 0) == 0) {
                EXPECT_EQ(height(at(part)), 0) << level["name"] << "/" << name;
                ++checked;
            }
            if (name.rfind("Rota", 0) != 0) continue;
            const auto& points = part["children"];
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Vec2 a = at(points[i]), b = at(points[(i + 1) % points.size()]);
                for (float t = 0; t <= 1; t += 0.05f)
                    EXPECT_EQ(height(a + (b - a) * t), 0) << level["name"] << "/" << name << " leg " << i;
                ++checked;
            }
        }
    EXPECT_GT(checked, 0);
}

TEST(MissionMap, HillsRiseGentlyElsewhere) {
    const MissionMapPlan& plan = game::missionMapPlan();
    constexpr float kStep = 10;
    float highest = 0, steepest = 0;
    for (float x = 0; x + kStep <= plan.size.x; x += kStep)
        for (float z = 0; z + kStep <= plan.size.y; z += kStep) {
            const float h = height({x, z});
            highest = std::max(highest, h);
            steepest = std::max({steepest, std::abs(height({x + kStep, z}) - h) / kStep,
                                 std::abs(height({x, z + kStep}) - h) / kStep});
        }
    EXPECT_GT(highest, 10);
    EXPECT_LT(steepest, 0.3f);  // about 17 degrees: a police car drives over any of them
}

TEST(MissionMap, TheTerrainModelCoversThePlan) {
    eng::MeshLibrary library;
    game::registerModels(library);
    const eng::MeshId id = library.find("mission_terrain");
    ASSERT_NE(id, eng::kNoMesh);
    eng::MeshData mesh = library.get(id);
    mesh.computeBounds();
    const MissionMapPlan& plan = game::missionMapPlan();
    EXPECT_NEAR(mesh.boundsMin.x, 0, 0.01f);
    EXPECT_NEAR(mesh.boundsMin.z, 0, 0.01f);
    EXPECT_NEAR(mesh.boundsMax.x, plan.size.x, 0.01f);
    EXPECT_NEAR(mesh.boundsMax.z, plan.size.y, 0.01f);
    // Flat parts sit just under the roads, as the city's ground does.
    EXPECT_NEAR(mesh.boundsMin.y, -0.02f, 0.001f);
}

}  // namespace
