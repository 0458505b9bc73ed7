// The game's chase camera: bound to the police car "whichCar" names, aimed at its look-at point,
// its view widened with the smoothed speed; and the damage button of the car controller.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/core/Scene.h"
#include "game/Registry.h"
#include "game/flow/Keys.h"
#include "game/vehicle/OyunKamerasi.h"
#include "packages/vehicle/CarController.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Vec3;

// tests/fixtures/scenes/CameraBinding.json: "Cars/test/PoliceCar1" .. "PoliceCar9" in a row, the
// first with its "LookAt" point, and the rig "Kamera", which the scene points at PoliceCar3 (both
// the package's player car and `oyuncu`).
struct Garage {
    eng::TypeRegistry types = testkit::registry(game::registerGameTypes);
    std::unique_ptr<eng::Engine> engine;
    explicit Garage(std::optional<int> whichCar) {
        engine = std::make_unique<eng::Engine>(types, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_TEST_DIR "/fixtures");
        if (whichCar) game::keys::set(engine->prefs(), game::keys::kWhichCar, *whichCar);
        engine->loadScene("CameraBinding");
        engine->frame(0);
    }
    eng::Object* car(int n) { return engine->scene()->find("Cars/test/PoliceCar" + std::to_string(n)); }
    game::OyunKamerasi& rig() { return *engine->scene()->find("Kamera")->get<game::OyunKamerasi>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.f / 60.f);
    }
    // Holds a car at a steady speed along its nose.
    void cruise(eng::Object& o, float kmh, int n) {
        for (int i = 0; i < n; ++i) {
            o.get<eng::Rigidbody>()->setVelocity(o.forward() * (kmh / 3.6f));
            frames(1);
        }
    }
};

TEST(CameraBinding, TheSavedCarChoiceBindsTheRig) {
    struct Case {
        std::optional<int> whichCar;
        int boundCar;    // PoliceCarN the rig follows
        bool bound;      // oyuncu set by the choice
        bool lookAt;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 1, true, true},  // a fresh saved state
        {0, 1, true, true},
        {1, 2, true, false},
        {8, 9, true, false},
        {9, 3, false, false},  // names no car: the scene's own choice stays
        {-1, 3, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.whichCar ? std::to_string(*k.whichCar) : "fresh");
        eng::LogCapture log;
        Garage g(k.whichCar);
        game::OyunKamerasi& rig = g.rig();
        EXPECT_EQ(rig.oyuncu, k.bound ? g.car(k.boundCar) : nullptr);
        EXPECT_EQ(rig.oyuncuLookAt, k.lookAt ? g.car(1)->find("LookAt") : nullptr);
        ASSERT_NE(rig.playerCar, nullptr);
        EXPECT_EQ(&rig.playerCar->object(), g.car(k.boundCar));
        EXPECT_TRUE(log.lines().empty());  // every choice is an ordinary saved value
    }
}

TEST(CameraBinding, TheViewFacesTheLookAtPointOrElseTheCar) {
    for (int which : {0, 1}) {
        SCOPED_TRACE(which);
        Garage g(which);
        g.frames(2);
        const eng::Object& camera = *g.engine->scene()->find("Kamera");
        const Vec3 target = which == 0 ? g.car(1)->find("LookAt")->position() : g.car(2)->position() + Vec3(0, 1, 0);
        EXPECT_GT(glm::dot(camera.forward(), glm::normalize(target - camera.position())), 0.9999f);
    }
}

TEST(CameraBinding, FieldOfViewWidensWithTheSmoothedSpeed) {
    struct Case {
        float kmh;
        float fov;
    };
    // minFov 55, maxFov 75 in the scene; the widest view from 150 km/h on, either way.
    for (const Case& k : {Case{0, 55}, Case{75, 65}, Case{150, 75}, Case{200, 75}, Case{-160, 75}}) {
        SCOPED_TRACE(k.kmh);
        Garage g(0);
        g.cruise(*g.car(1), k.kmh, 60 * 6);
        EXPECT_NEAR(g.rig().playerSpeed, k.kmh, 0.05f);
        EXPECT_NEAR(g.rig().targetFov, k.fov, 0.01f);
    }
}

TEST(CameraBinding, SpeedIsSmoothedByFiveTimesTheFrameTime) {
    Garage g(0);
    g.car(1)->get<eng::Rigidbody>()->setVelocity(Vec3(0, 0, 100 / 3.6f));
    g.frames(1);
    EXPECT_NEAR(g.rig().playerSpeed, 100.f * 5 / 60, 0.5f);
    const float one = g.rig().playerSpeed;
    g.engine->setTimeScale(0);  // frozen time smooths nothing
    g.frames(10);
    EXPECT_FLOAT_EQ(g.rig().playerSpeed, one);
}

TEST(CameraBinding, WithoutACarBodyTheSpeedStaysPut) {
    Garage g(0);
    g.car(1)->get<eng::Rigidbody>()->setVelocity(Vec3(0, 0, 20));
    g.car(1)->get<eng::Rigidbody>()->setEnabled(false);
    g.frames(30);
    EXPECT_EQ(g.rig().playerSpeed, 0);
    EXPECT_EQ(g.rig().targetFov, 55);
}

TEST(CameraBinding, TheDamageButtonOnlySwitchesDamageOn) {
    Garage g(0);
    pkg::CarController& car = *g.car(1)->get<pkg::CarController>();
    EXPECT_FALSE(car.useDamage);
    const eng::HandlerInfo* button = g.types.of<pkg::CarController>().handler("DamageKullan");
    ASSERT_NE(button, nullptr);
    button->call(car);
    EXPECT_TRUE(car.useDamage);
    button->call(car);
    EXPECT_TRUE(car.useDamage);
}

}  // namespace
