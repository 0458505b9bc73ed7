// The mission controller where scenarios cannot look: its diagnostic line and the game time it
// hands back when it leaves a frozen mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/content/MissionMap.h"
#include "tests/game/game_content.h"

namespace {

using Missions = testkit::GameFixture;

TEST_F(Missions, LogsTheStoredCounterBeforeNormalisingIt) {
    const std::vector<std::pair<const char*, const char*>> cases = {{"0", "0"}, {"30", "30"}, {"-4", "-4"}};
    for (const auto& [stored, logged] : cases) {
        SCOPED_TRACE(stored);
        eng::LogCapture log;
        play(std::string("set int LevelsNew ") + stored + "\nload Gorev");
        EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), logged), log.lines().end());
    }
}

TEST_F(Missions, LeavingAFrozenMissionRunsTimeAgain) {
    for (const char* handler : {"LevelsOyun.LevelBasarili", "LevelsOyun.MainMenu"}) {
        SCOPED_TRACE(handler);
        play("load Gorev");
        engine_.setTimeScale(0);
        play(std::string("call ") + handler + "\nexpect timescale 1\nexpect active Canvas/Loading true");
    }
}

// Each parking deck driven up from the flat before its ramp, under the car's own power: the
// missions that start on a deck start where a player could have driven.
TEST_F(Missions, EachParkingDeckIsReachedUpItsRamp) {
    struct Deck {
        const char* path;
        float top;
    };
    for (const Deck& d : {Deck{"GorevHarita/Kasaba/Otopark1", 105}, Deck{"GorevHarita/Kasaba/Otopark2", 101.2f}}) {
        SCOPED_TRACE(d.path);
        // Mission 3 leaves the town empty.
        play("set int KontrollerFirst 1\nset int LevelsNew 3\nload Gorev\nframes 1");
        eng::Scene& scene = *engine_.scene();
        const eng::Object* deck = scene.find(d.path);
        ASSERT_NE(deck, nullptr);
        const eng::Object* ramp = deck->find("Rampa");
        const eng::BoxCollider* top = deck->find("Ust")->get<eng::BoxCollider>();
        const float halfDepth = top->size.z / 2, halfWidth = top->size.x / 2;
        const float halfRamp = 10 * ramp->localScale().z;  // the ramp's collider is 20 long before scaling
        eng::Vec3 along = ramp->forward();
        along.y = 0;
        along = glm::normalize(along);
        eng::Object& car = *scene.find("Cars/test/PoliceCar1");
        eng::Vec3 start = ramp->position() - along * (halfRamp + 10);
        start.y = game::missionMapPlan().ground + 0.4f;
        car.setPosition(start);
        car.setLocalRotation(eng::lookRotation(along));

        const eng::Vec3 centre = deck->position();
        eng::Input& in = engine_.input();
        in.setAxis("gamepad_throttle", 0.6f);
        for (int i = 0; i < 60 * 20 && glm::dot(car.position() - centre, along) < -halfDepth + 6; ++i)
            engine_.frame(1.f / 60);
        in.setAxis("gamepad_throttle", 0);
        in.setAxis("gamepad_brake", 1);
        for (int i = 0; i < 60 * 3; ++i) engine_.frame(1.f / 60);
        in.setAxis("gamepad_brake", 0);

        const eng::Vec3 p = car.position();
        EXPECT_NEAR(p.y, d.top + 0.2f, 0.3f);
        EXPECT_LT(std::abs(p.x - centre.x), halfWidth);
        EXPECT_LT(std::abs(p.z - centre.z), halfDepth);
    }
}

}  // namespace
