// The vehicle package: the police car's driving, its input source and its chase camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/core/Scene.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/DriveInput.h"
#include "packages/vehicle/EngineSound.h"
#include "packages/vehicle/SkidMarks.h"
#include "packages/vehicle/VehicleTypes.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Vec3;

// Writes down the collisions its object hears.
class HitLog : public eng::Component {
public:
    static void bind(eng::Binder<HitLog>&) {}
    std::vector<std::string> hits;
    // Keeps the name as text, so the log can still be read after the other object has gone.
    void onCollisionEnter(const eng::Contact& c) override { hits.push_back(c.other->name()); }
};

// The long straight of tests/fixtures/scenes/CarTrack.json, its car settled on its springs.
struct Track {
    // Declared before the engine that is built from it. Members are destroyed in reverse order, so
    // the registry outlives the engine.
    eng::TypeRegistry types = testkit::registry([](eng::TypeRegistry& t) {
        pkg::registerVehicleTypes(t);
        t.add<HitLog>("HitLog");
    });
    std::unique_ptr<eng::Engine> engine;
    Track() {
        engine = std::make_unique<eng::Engine>(types, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_TEST_DIR "/fixtures");
        engine->loadScene("CarTrack");
        engine->frame(0);
        // The control mode is static and outlives any one engine, so each track sets it back to
        // touch buttons and doesn't inherit the mode of an earlier test.
        pkg::ControlSettings::setMobileControl(pkg::MobileControl::TouchButtons);
        seconds(1);
    }
    eng::Scene& scene() { return *engine->scene(); }
    // Looked up by name on each call, and controller() and input() go through it. After a scene is
    // loaded again they return the new car's parts, which a saved reference would not.
    eng::Object& car() { return *scene().find("Car"); }
    pkg::CarController& controller() { return *car().get<pkg::CarController>(); }
    pkg::DriveInput& input() { return *car().get<pkg::DriveInput>(); }
    float kmh() { return controller().speedKmh(); }
    void seconds(float s) {
        // Rounds to whole frames: 0.25 s is 15 frames and 1/60 s is one. A time under half a frame
        // runs none.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine->frame(1.f / 60.f);
    }
    // Drives through the gamepad axes, which keep their values until the next call. Leaving steer
    // out centres the wheel, so a turn has to be passed again whenever the pedals change.
    void pedals(float throttle, float brake, float steer = 0) {
        engine->input().setAxis("gamepad_throttle", throttle);
        engine->input().setAxis("gamepad_brake", brake);
        engine->input().setAxis("gamepad_steer", steer);
    }
    // Full throttle until the car goes `target` km/h, then off the pedal.
    void speedUpTo(float target) {
        pedals(1, 0);
        // Checks the speed after each frame, so the overshoot is at most one frame's gain. It
        // gives up after 30 s of game time, so a car that can't reach the target fails its test
        // instead of hanging it.
        for (int i = 0; i < 60 * 30 && kmh() < target; ++i) seconds(1.f / 60);
        pedals(0, 0);
    }
    // The position is the centre of the box, so a wall 3 m high stands on the ground at y = 1.5.
    // It gets a collider but no Rigidbody, so a car can't push it away.
    eng::Object& wall(Vec3 at, Vec3 size = Vec3(20, 3, 1)) {
        eng::Object& o = scene().createObject("Wall");
        o.setPosition(at);
        o.add<eng::BoxCollider>().size = size;
        return o;
    }
};

// Angle between the object's own up and the world's: 0 when upright, 90 when lying on its side.
// Rounding can take the dot product of two unit vectors just above 1, where acos gives NaN, hence
// the min.
float tiltDegrees(const eng::Object& o) { return glm::degrees(std::acos(std::min(1.f, glm::dot(o.up(), eng::kUp)))); }

TEST(CarController, StandsPerfectlyStillAtRest) {
    Track t;
    // More time to settle, on top of the second the fixture runs, so the comparison below measures
    // creep at rest and not the springs.
    t.seconds(3);
    const Vec3 at = t.car().position();
    const eng::Quat facing = t.car().rotation();
    t.seconds(3);
    EXPECT_LT(glm::length(t.car().position() - at), 1e-4f);
    EXPECT_LT(std::fabs(glm::dot(t.car().rotation(), facing)) - 1, 1e-6f);
    EXPECT_NEAR(t.kmh(), 0, 0.01f);
}

TEST(CarController, WithoutControlIgnoresTheInputAndRollsToAStop) {
    Track t;
    t.controller().canControl = false;
    t.pedals(1, 0, 1);
    t.seconds(2);
    EXPECT_NEAR(t.kmh(), 0, 0.1f) << "a held throttle moves nothing";

    t.controller().canControl = true;
    t.speedUpTo(80);
    t.controller().canControl = false;
    // The throttle is held down all through the roll, so the falling speed also shows that the
    // pedal is ignored.
    t.pedals(1, 0);
    float before = t.kmh();
    // The speed must drop in each second that is run. The limit of 60 keeps a car that never stops
    // from looping for good.
    for (int s = 0; s < 60 && t.kmh() > 0.5f; ++s) {
        t.seconds(1);
        EXPECT_LT(t.kmh(), before);
        before = t.kmh();
    }
    EXPECT_LT(std::fabs(t.kmh()), 0.5f);
    EXPECT_LT(std::fabs(t.car().position().x), 0.1f) << "rolls straight on";
}

TEST(CarController, BrakesToAStandThenReversesWhileTheBrakeIsHeld) {
    Track t;
    t.speedUpTo(60);
    t.pedals(0, 1);
    float slowest = t.kmh();
    for (int i = 0; i < 60 * 10 && t.kmh() > 0.5f; ++i) {
        t.seconds(1.f / 60);
        slowest = std::min(slowest, t.kmh());
    }
    EXPECT_LT(t.kmh(), 0.5f);
    EXPECT_GT(t.car().position().z, 20.f);
    // The brake is still held from above: the same pedal that stopped the car now drives it
    // backwards, and speedKmh is negative in reverse.
    t.seconds(8);
    EXPECT_NEAR(t.kmh(), -35, 3) << "backs up to the reverse top speed";
    t.pedals(1, 0);  // the throttle brakes a reversing car first
    t.seconds(1.5f);
    EXPECT_GT(t.kmh(), -10.f);
}

TEST(CarController, SteersRightAndStaysUprightInATurnAtSpeed) {
    Track t;
    t.speedUpTo(100);
    // Some throttle stays on through the turn, so that the speed check at the end isn't failed by
    // plain coasting.
    t.pedals(0.5f, 0, 1);
    t.seconds(2);
    t.pedals(0, 0, 0);
    // The car starts out facing +z. A forward x of 0.2 is a heading about 11.5 degrees off that
    // line.
    EXPECT_GT(t.car().forward().x, 0.2f) << "the nose swings to the right (+x)";
    EXPECT_LT(tiltDegrees(t.car()), 10.f);
    EXPECT_GT(t.kmh(), 60.f);
}

TEST(CarController, AKerbAtSpeedDoesNotFlipTheCar) {
    Track t;
    // Centred at half its height, so the kerb rises 0.15 m from the ground.
    eng::Object& kerb = t.wall(Vec3(0, 0.075f, 60), Vec3(12, 0.15f, 0.3f));
    kerb.setEulerAngles(Vec3(0, 30, 0));  // met by one front wheel first
    t.speedUpTo(60);
    t.pedals(0.3f, 0);
    t.seconds(4);
    // The kerb lies at z = 60, so this shows that the car got over it and wasn't merely stopped
    // upright in front of it.
    EXPECT_GT(t.car().position().z, 70.f);
    EXPECT_LT(tiltDegrees(t.car()), 5.f);
    EXPECT_GT(t.kmh(), 40.f);
}

TEST(CarController, DrivesIntoABuildingAndKnocksALampOver) {
    Track t;
    eng::Object& lamp = t.scene().createObject("Lamp");
    lamp.setPosition(Vec3(0.6f, 0, 40));
    auto& pole = lamp.add<eng::BoxCollider>();
    pole.size = Vec3(0.3f, 5, 0.3f);
    // Lifts the box by half its height, so the lamp's origin is at its foot and the pole stands on
    // the ground.
    pole.center = Vec3(0, 2.5f, 0);
    lamp.add<eng::Rigidbody>().mass = 40;
    HitLog& atLamp = lamp.add<HitLog>();
    t.wall(Vec3(0, 1.5f, 90)).setName("Bina");
    HitLog& atCar = t.car().add<HitLog>();
    t.pedals(1, 0);
    t.seconds(12);
    // The falling lamp may touch the car more than once, so one hit is the least to expect. The
    // building below must count exactly once, although the car goes on pushing against it.
    EXPECT_GE(std::count(atLamp.hits.begin(), atLamp.hits.end(), "Car"), 1);
    EXPECT_GT(tiltDegrees(lamp), 70.f);
    EXPECT_EQ(std::count(atCar.hits.begin(), atCar.hits.end(), "Bina"), 1);
    // The building's near face is at 90 - 0.5 = 89.5, so the car's origin has to stay short of it.
    EXPECT_LT(t.car().position().z, 89.f);
}

TEST(CarController, HandbrakeSlowsTheCar) {
    Track t;
    t.speedUpTo(80);
    // Both pedals are up after speedUpTo, so only the handbrake and the car's own rolling losses
    // slow it.
    t.input().HandbrakeDown();
    t.seconds(2);
    EXPECT_LT(t.kmh(), 45.f);
    t.input().HandbrakeUp();
}

TEST(CarController, AFrozenCarStaysWhereItIsAndDrivesOnWhenThawed) {
    Track t;
    t.speedUpTo(50);
    eng::Rigidbody& body = *t.car().get<eng::Rigidbody>();
    body.setKinematic(true);
    const Vec3 at = t.car().position();
    // The throttle is held while the body is kinematic and is still held after the thaw, so the
    // car needs no new input to drive on.
    t.pedals(1, 0);
    t.seconds(2);
    // Exact equality: a kinematic body must not creep at all, even with the throttle down.
    EXPECT_EQ(t.car().position(), at);
    body.setKinematic(false);
    t.seconds(2);
    EXPECT_GT(t.kmh(), 20.f);
}

TEST(CarController, DamageOnlyWhileSwitchedOnAndOnlyFromRealHits) {
    struct Case {
        const char* what;
        bool useDamage;
        float speed;  // km/h into the wall
        bool damaged;
    };
    for (const Case& k : {Case{"off", false, 50, false}, Case{"on, hard hit", true, 50, true},
                          Case{"on, a nudge", true, 6, false}}) {
        SCOPED_TRACE(k.what);
        Track t;
        eng::MeshRenderer& paint = t.car().add<eng::MeshRenderer>();
        t.controller().bodyRenderer = &paint;
        // The scene had already started when the renderer was assigned, so the start is run again
        // by hand to pick it up.
        t.controller().onStart();  // takes the paint's colour as undamaged
        if (k.useDamage) t.controller().DamageKullan();
        t.wall(Vec3(0, 1.5f, 60));
        t.speedUpTo(k.speed);
        t.pedals(k.speed > 10 ? 1.f : 0.f, 0);
        t.seconds(12);
        EXPECT_LT(t.car().position().z, 59.f);
        EXPECT_EQ(t.controller().damage > 0, k.damaged) << t.controller().damage;
        // Red is the channel used to tell whether the paint has changed: it must fall below 1
        // exactly in the case that is damaged.
        EXPECT_EQ(paint.color().r < 1, k.damaged);
        EXPECT_LE(t.controller().damage, 100.f);
    }
}

TEST(DriveInput, EverySourceFeedsTheOneInput) {
    struct Case {
        const char* what;
        pkg::MobileControl mode;
        std::function<void(eng::Input&, pkg::DriveInput&)> feed;
        float throttle, brake, steer;
        bool handbrake;
    };
    using M = pkg::MobileControl;
    // Keys and gamepad are tried in different modes, because the mode limits only the on-screen
    // steering and tilt. The touch pedals work beside the steering wheel too, as the row with
    // BrakeDown shows.
    const std::vector<Case> cases = {
        {"nothing", M::TouchButtons, [](eng::Input&, pkg::DriveInput&) {}, 0, 0, 0, false},
        {"arrow keys", M::TouchButtons, [](eng::Input& in, pkg::DriveInput&) { in.press("up"); in.press("left"); }, 1, 0, -1, false},
        {"wasd and space", M::Tilt, [](eng::Input& in, pkg::DriveInput&) { in.press("s"); in.press("d"); in.press("space"); }, 0, 1, 1, true},
        {"gamepad", M::SteeringWheel,
         [](eng::Input& in, pkg::DriveInput&) {
             in.setAxis("gamepad_throttle", 0.4f);
             in.setAxis("gamepad_steer", -0.3f);
             in.press("pad_a");
         },
         0.4f, 0, -0.3f, true},
        {"touch buttons", M::TouchButtons, [](eng::Input&, pkg::DriveInput& d) { d.RightDown(); d.GasDown(); }, 1, 0, 1, false},
        {"touch buttons count only in their mode", M::SteeringWheel, [](eng::Input&, pkg::DriveInput& d) { d.RightDown(); }, 0, 0, 0, false},
        {"steering wheel", M::SteeringWheel, [](eng::Input&, pkg::DriveInput& d) { d.setWheelSteer(0.6f); d.BrakeDown(); }, 0, 1, 0.6f, false},
        {"steering wheel counts only in its mode", M::Tilt, [](eng::Input&, pkg::DriveInput& d) { d.setWheelSteer(0.6f); }, 0, 0, 0, false},
        {"tilt", M::Tilt, [](eng::Input& in, pkg::DriveInput&) { in.setAxis("tilt", -0.5f); }, 0, 0, -0.5f, false},
        {"tilt counts only in its mode", M::TouchButtons, [](eng::Input& in, pkg::DriveInput&) { in.setAxis("tilt", -0.5f); }, 0, 0, 0, false},
        {"tilt shake is ignored", M::Tilt, [](eng::Input& in, pkg::DriveInput&) { in.setAxis("tilt", 0.02f); }, 0, 0, 0, false},
        {"the strongest steer wins", M::SteeringWheel,
         [](eng::Input& in, pkg::DriveInput& d) {
             // The larger size wins and keeps its sign: 0.2 from the wheel against -0.7 from the
             // gamepad gives -0.7, not the sum of -0.5.
             d.setWheelSteer(0.2f);
             in.setAxis("gamepad_steer", -0.7f);
         },
         0, 0, -0.7f, false},
        {"held left and right cancel", M::TouchButtons, [](eng::Input&, pkg::DriveInput& d) { d.LeftDown(); d.RightDown(); }, 0, 0, 0, false},
        {"released buttons let go", M::TouchButtons,
         [](eng::Input&, pkg::DriveInput& d) {
             // Each control is pressed and let go before anything is read, so a press that stuck
             // would show up as a 1 or a held handbrake.
             d.LeftDown();
             d.GasDown();
             d.HandbrakeDown();
             d.LeftUp();
             d.GasUp();
             d.HandbrakeUp();
         },
         0, 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Track t;
        // Has to come after the Track is made, since its constructor sets the mode to touch
        // buttons.
        pkg::ControlSettings::setMobileControl(k.mode);
        k.feed(t.engine->input(), t.input());
        // No frame runs between feeding and reading, so the values must come from the input as it
        // is now and not from a copy made once a frame.
        EXPECT_FLOAT_EQ(t.input().throttle(), k.throttle);
        EXPECT_FLOAT_EQ(t.input().brake(), k.brake);
        EXPECT_FLOAT_EQ(t.input().steer(), k.steer);
        EXPECT_EQ(t.input().handbrake(), k.handbrake);
    }
    // The mode is static, so the last row's choice would otherwise stay in force after this test.
    pkg::ControlSettings::setMobileControl(pkg::MobileControl::TouchButtons);
}

TEST(DriveInput, TheChosenModeShowsItsControlsAtOnce) {
    Track t;
    pkg::DriveInput& in = t.input();
    eng::Object& wheel = t.scene().createObject("Wheel");
    eng::Object& buttons = t.scene().createObject("Buttons");
    eng::Object& tilt = t.scene().createObject("Tilt");
    in.steeringWheelControls = &wheel;
    in.touchButtonControls = &buttons;
    in.tiltControls = &tilt;
    // Begins with Tilt because the track is already on touch buttons; that way each pass is a real
    // change of mode.
    for (auto mode : {pkg::MobileControl::Tilt, pkg::MobileControl::SteeringWheel, pkg::MobileControl::TouchButtons}) {
        pkg::ControlSettings::setMobileControl(mode);
        // One frame is all the component gets to switch the three groups over.
        t.seconds(1.f / 60);
        EXPECT_EQ(wheel.activeSelf(), mode == pkg::MobileControl::SteeringWheel);
        EXPECT_EQ(buttons.activeSelf(), mode == pkg::MobileControl::TouchButtons);
        EXPECT_EQ(tilt.activeSelf(), mode == pkg::MobileControl::Tilt);
    }
}

TEST(DriveInput, TheModeOutlivesTheScene) {
    Track t;
    pkg::ControlSettings::setMobileControl(pkg::MobileControl::Tilt);
    t.engine->loadScene("CarTrack");
    t.seconds(0.1f);
    t.engine->input().setAxis("tilt", 0.8f);
    // The scene has been loaded again, so this is a new DriveInput that was never told the mode.
    // It reads the tilt only because the setting isn't kept in the component.
    EXPECT_FLOAT_EQ(t.input().steer(), 0.8f);
    pkg::ControlSettings::setMobileControl(pkg::MobileControl::TouchButtons);
}

// A rig on its own object with a Camera, following the track's car.
struct Rig {
    Track t;
    // The track comes first because the rig's object is created in its scene, after the car has
    // already settled.
    eng::Object& object = t.scene().createObject("Rig");
    eng::Camera& camera = object.add<eng::Camera>();
    pkg::CarCamera& rig = object.add<pkg::CarCamera>();
    Rig() {
        rig.playerCar = &t.controller();
        // Starts 20 degrees below the target, which gives the easing test a gap to measure.
        camera.fieldOfView = 40;
        rig.targetFov = 60;
    }
};

TEST(CarCamera, FollowsBehindAndAboveTheCarAndLooksAtIt) {
    Rig r;
    r.rig.distance = 8.5f;
    r.rig.height = 3;
    r.t.seconds(0.1f);
    const Vec3 car = r.t.car().position();
    EXPECT_NEAR(r.object.position().x, car.x, 0.01f);
    EXPECT_NEAR(r.object.position().y, car.y + 3, 0.01f);
    // The car faces +z, so behind it means a smaller z.
    EXPECT_NEAR(r.object.position().z, car.z - 8.5f, 0.01f);
    EXPECT_GT(r.object.forward().z, 0.9f);
    EXPECT_LT(r.object.forward().y, 0.f);

    r.t.speedUpTo(100);
    // At 100 km/h the car covers about 0.46 m in a frame. A tolerance of 0.05 m therefore fails a
    // camera that uses the car's position from even one frame earlier.
    EXPECT_NEAR(r.object.position().z, r.t.car().position().z - 8.5f, 0.05f) << "no lag at speed";
}

TEST(CarCamera, FieldOfViewEasesToTheTargetAndHoldsWhileTimeIsFrozen) {
    Rig r;
    r.t.seconds(0.1f);
    EXPECT_GT(r.camera.fieldOfView, 40.f);
    // Six frames must start the change but cover less than half of the way from 40 to 60, so a
    // jump to the target fails.
    EXPECT_LT(r.camera.fieldOfView, 50.f);
    r.t.engine->setTimeScale(0);
    const float held = r.camera.fieldOfView;
    r.t.seconds(1);
    // Exact, because a step scaled by a time of zero adds nothing. Easing by a fixed amount per
    // frame would show here.
    EXPECT_EQ(r.camera.fieldOfView, held);
    r.t.engine->setTimeScale(1);
    r.t.seconds(3);
    EXPECT_NEAR(r.camera.fieldOfView, 60, 0.1f);
}

TEST(CarCamera, OrbitSwingsTheViewOnlyWhileSwitchedOn) {
    Rig r;
    r.t.seconds(0.1f);
    r.rig.orbitBy(90);
    r.t.seconds(1.f / 60);
    // Straight behind the car the sideways offset is near 0. After a quarter turn most of the
    // camera's distance lies along x.
    EXPECT_GT(std::fabs(r.object.position().x - r.t.car().position().x), 4.f) << "swung round to the side";
    r.t.seconds(5);
    EXPECT_LT(std::fabs(r.object.position().x - r.t.car().position().x), 1.f) << "drifted back behind";

    r.rig.orbit = false;
    r.rig.orbitBy(90);
    r.t.seconds(1.f / 60);
    EXPECT_LT(std::fabs(r.object.position().x - r.t.car().position().x), 0.5f);
}

TEST(VehicleScenarioSteps, BadArgumentsAreReported) {
    struct Case {
        std::string line;
        std::string message;
    };
    // Messages are matched as parts of the output, so the last row can stop before the measured
    // speed. That row is a well-formed step that fails its check, and it shows the default
    // tolerance of 1. The "nan" rows matter because a NaN fails every comparison, so a range check
    // could let it through.
    const std::vector<Case> cases = {
        {"drive 1 0 0", "'drive' needs THROTTLE STEER BRAKE SECONDS"},
        {"drive 2 0 0 1", "throttle must be from 0 to 1, found 2"},
        {"drive 1 -3 0 1", "steer must be from -1 to 1, found -3"},
        {"drive 1 0 0 soon", "not a number: 'soon'"},
        {"drive 1 0 0 nan", "not a number: 'nan'"},
        {"drive 1 0 0 -1", "must not be negative"},
        {"drive 1 0 0 1e30", "more than 1000000 frames"},
        {"drive nan 0 0 1", "not a number: 'nan'"},
        {"expect speed Car 0 nan", "not a number: 'nan'"},
        {"expect speed Car 0 -1", "the tolerance must be from 0"},
        {"expect speed Car", "'expect speed' needs OBJECT KMH [TOLERANCE]"},
        {"expect speed Nowhere 0", "no object at 'Nowhere'"},
        {"expect speed Ground 0", "'Ground' has no CarController"},
        {"expect speed Car 50", "speed of Car in km/h\n  expected: 50 ± 1\n  actual:   "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        Track t;
        std::ostringstream out;
        eng::ScenarioRunner runner(*t.engine, out);
        pkg::addVehicleScenarioSteps(runner, *t.engine);
        // Each row runs as a script of its own on a fresh track, so a step that moved the car
        // can't affect the next row.
        EXPECT_EQ(runner.runText(k.line + "\n", "s"), 1);
        EXPECT_NE(out.str().find(k.message), std::string::npos) << out.str();
    }
}

}  // namespace

TEST(CarController, FullLockFallsOffQuicklyWithSpeed) {
    Track t;
    const pkg::CarController& car = t.controller();
    struct Case {
        float kmh, least, most;  // degrees
    };
    // At a standstill the lock must be exactly 35 degrees. The rows for 40 and -40 share one band,
    // since reversing narrows the lock just as driving forward does.
    const std::vector<Case> cases = {{0, 35, 35}, {40, 15, 20}, {80, 9, 13}, {120, 8, 11}, {-40, 15, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        EXPECT_GE(car.steeringLock(c.kmh), c.least);
        EXPECT_LE(car.steeringLock(c.kmh), c.most);
    }
}

TEST(CarController, FullLockAtEightyKeepsTheCarOnTheRoad) {
    Track t;
    t.speedUpTo(80);
    t.pedals(0.6f, 0, 1);
    // Taken after the car has reached its speed, so only the one second of turning is measured.
    const Vec3 start = t.car().position();
    t.seconds(1);
    // Wider than the 20 m of a street's turn: the car bends, it does not spin or hook.
    const Vec3 moved = t.car().position() - start;
    EXPECT_GT(t.kmh(), 55.f) << "no spin";
    EXPECT_GT(std::fabs(moved.x), 1.f) << "it turns";
    // At 55 km/h a car covers about 15.3 m in a second, so a straight-line distance over 15 m
    // leaves no room for a tight hook or a loop.
    EXPECT_GT(glm::length(moved), 15.f);
}

TEST(CarCamera, StaysOutsideWallsAlongsideAndBehindTheCar) {
    // The car stands at the origin facing +Z; the rig wants to be 8.5 m behind and 3 m up.
    struct Case {
        const char* where;
        Vec3 wallAt, wallSize;
    };
    const std::vector<Case> cases = {
        {"wall right behind", {0, 1.5f, -4}, {20, 3, 1}},
        {"tall building behind", {0, 10, -9}, {30, 20, 6}},
        {"corner behind and to the left", {-3, 5, -6}, {4, 10, 4}},
        {"wall alongside", {1.8f, 5, 0}, {0.5f, 10, 30}},
        {"nothing in the way", {0, 1.5f, 40}, {20, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Rig r;
        r.t.wall(c.wallAt, c.wallSize);
        r.t.seconds(0.2f);
        // The sight line is taken from a point 1 m above the car's origin, so that it doesn't run
        // along the ground.
        const Vec3 eye = r.object.position(), car = r.t.car().position() + Vec3(0, 1, 0);
        // Half the size to each side of the centre gives the wall's corners. This holds because
        // none of these walls is turned.
        const Vec3 low = c.wallAt - c.wallSize * 0.5f, high = c.wallAt + c.wallSize * 0.5f;
        const bool inside = glm::all(glm::greaterThan(eye, low)) && glm::all(glm::lessThan(eye, high));
        EXPECT_FALSE(inside) << "camera at " << eye.x << ", " << eye.y << ", " << eye.z;
        EXPECT_EQ(r.t.engine->physics().castStatic(car, eye), 1.f) << "the car is in sight";
        // Only the wall ahead of the car has z above 0; the one alongside is at exactly 0. With
        // nothing in the way the camera must keep its full distance: 3 m up less the 1 m of the
        // sight point is 2, and with 8.5 m back that makes about 8.73 m.
        if (c.wallAt.z > 0) {
            EXPECT_NEAR(glm::length(eye - car), glm::length(Vec3(0, 2, -8.5f)), 0.05f) << "not pulled in for nothing";
        }
    }
}

// Marks and smoke on the track's car, with the marks' mesh as drawn.
struct Skids {
    Track t;
    pkg::SkidMarks& marks = t.car().add<pkg::SkidMarks>();
    // The component joins a scene that is already running, so its start is run here, before any
    // test asks for its renderer or mesh.
    Skids() { t.engine->runPendingStarts(); }
    const eng::MeshData& mesh() { return t.engine->meshes().get(marks.marksRenderer()->meshId()); }
    // The strongest alpha among the vertices stands for how visible the marks are, and it is 0
    // when no mark is left.
    float darkest() {
        float alpha = 0;
        for (const eng::Vertex& v : mesh().vertices) alpha = std::max(alpha, v.color.a);
        return alpha;
    }
};

TEST(SkidMarks, LaidOnlyWhileTheTyresSlide) {
    struct Case {
        const char* how;
        std::function<void(Track&)> drive;
        bool marks;
    };
    const std::vector<Case> cases = {
        {"cruising straight", [](Track& t) { t.speedUpTo(60); t.seconds(2); }, false},
        {"a gentle bend", [](Track& t) { t.speedUpTo(50); t.pedals(0.3f, 0, 0.3f); t.seconds(2); }, false},
        {"braking gently", [](Track& t) { t.speedUpTo(60); t.pedals(0, 0.3f); t.seconds(2); }, false},
        {"braking hard", [](Track& t) { t.speedUpTo(60); t.pedals(0, 1); t.seconds(1); }, true},
        {"handbrake at speed", [](Track& t) { t.speedUpTo(60); t.input().HandbrakeDown(); t.pedals(0, 0, 0.6f); t.seconds(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A new track for each row: marks stay for a while, so those of one drive would be counted
        // in the next.
        Skids s;
        c.drive(s.t);
        if (c.marks) {
            EXPECT_GT(s.marks.markCount(), 10u);
            // Smoke clears within seconds, so the sliding drives last only one second and are
            // checked straight after.
            EXPECT_GT(s.marks.smokeCount(), 0u);
            // Each mark is drawn as its own four corners and shares none with its neighbour, so 11
            // marks make 44 vertices.
            EXPECT_EQ(s.mesh().vertices.size(), 4 * s.marks.markCount());
        } else {
            EXPECT_EQ(s.marks.markCount(), 0u);
            EXPECT_EQ(s.marks.smokeCount(), 0u);
            EXPECT_TRUE(s.mesh().vertices.empty());
        }
    }
}

// Turned from the car's frame, so that only the wheel's own spin (and steering) is left.
eng::Quat inCar(const Track& t, const char* wheel) {
    // The inverse of the car's rotation comes first in the product and cancels the turn the wheel
    // shares with the car. A wheel that doesn't spin or steer then gives the same result while the
    // car slides round.
    eng::Object& car = *t.engine->scene()->find("Car");
    return glm::inverse(car.rotation()) * car.find(wheel)->rotation();
}

// Twice the arc cosine of the dot product is the angle between two rotations. A quaternion and its
// negative are the same rotation, hence the fabs, so the result runs from 0 to 180: a turn of 200
// degrees would read as 160. The min keeps rounding from taking acos out of its range.
float degreesBetween(eng::Quat a, eng::Quat b) {
    return glm::degrees(2 * std::acos(std::min(1.f, std::fabs(glm::dot(a, b)))));
}

// Under throttle, as a player makes a handbrake turn: the rear wheels lock at once, the car slides
// and slows, and the rear wheels stand still on screen while the front ones roll on.
TEST(SkidMarks, AHandbrakeTurnUnderThrottleLocksTheRearWheelsAtOnce) {
    Skids s;
    s.t.speedUpTo(60);
    const float before = s.t.kmh();
    // The throttle stays fully down while the handbrake is on, so the drop in speed checked below
    // has to come about against the engine.
    s.t.pedals(1, 0, 0.6f);
    s.t.input().HandbrakeDown();
    s.t.seconds(0.25f);
    EXPECT_GT(s.marks.markCount(), 0u) << "sliding within a quarter of a second";
    // One frame apart: a wheel rolling at town speeds turns well under half a turn in one.
    const eng::Quat rear = inCar(s.t, "WheelRL"), front = inCar(s.t, "WheelFR");
    s.t.seconds(1.f / 60);
    EXPECT_LT(degreesBetween(inCar(s.t, "WheelRL"), rear), 0.5f) << "the locked rear wheel stands still";
    EXPECT_GT(degreesBetween(inCar(s.t, "WheelFR"), front), 5.f) << "the front wheel rolls on";
    s.t.seconds(0.25f);
    EXPECT_LT(s.t.kmh(), before - 5) << "the engine does not drive locked wheels";

    s.t.input().HandbrakeUp();
    s.t.pedals(1, 0);
    // Gives the released wheel a quarter of a second to pick up speed before its turn over one
    // frame is measured.
    s.t.seconds(0.25f);
    const eng::Quat released = inCar(s.t, "WheelRL");
    s.t.seconds(1.f / 60);
    EXPECT_GT(degreesBetween(inCar(s.t, "WheelRL"), released), 5.f) << "let go, it turns again";
}

TEST(SkidMarks, StayOnTheRoadAndFadeAway) {
    Skids s;
    s.t.speedUpTo(60);
    s.t.input().HandbrakeDown();
    s.t.pedals(0, 0, 0.6f);
    s.t.seconds(1);
    s.t.input().HandbrakeUp();
    // Gentle braking lays no marks of its own, so the car comes down in speed without adding to
    // those of the slide.
    s.t.pedals(0, 0.3f);
    s.t.seconds(3);
    s.t.pedals(0, 0);
    s.t.seconds(1);  // standing: nothing new is laid
    const std::size_t laid = s.marks.markCount();
    const float fresh = s.darkest();
    ASSERT_GT(laid, 0u);
    // Vertices are checked against the road's height and the car's place in the world, so a mesh
    // that was carried along by the car would fail.
    for (const eng::Vertex& v : s.mesh().vertices) {
        EXPECT_NEAR(v.position.y, 0.015f, 0.05f) << "on the road, not under the moving car";
        EXPECT_LT(v.position.z, s.t.car().position().z + 3);
    }
    EXPECT_EQ(s.marks.smokeCount(), 0u) << "the smoke clears within seconds";

    // Half of the fade must thin the marks without removing any. The slide was already some
    // seconds past when they were counted, so the second half takes even the youngest beyond its
    // full time.
    s.t.seconds(s.marks.fadeSeconds / 2);
    EXPECT_EQ(s.marks.markCount(), laid);
    EXPECT_LT(s.darkest(), fresh * 0.75f);
    s.t.seconds(s.marks.fadeSeconds / 2);
    EXPECT_EQ(s.marks.markCount(), 0u);
    EXPECT_TRUE(s.mesh().vertices.empty());
}

// The drone's pitch through the gearbox: up with the speed in each gear, down a little at each
// shift up, and the gears back down as the car slows.
TEST(EngineSound, PitchRisesWithSpeedThroughTheGears) {
    Track t;
    eng::Object& motor = t.scene().createObject("Motor", &t.car());
    eng::SoundSource& drone = motor.add<eng::SoundSource>();
    pkg::EngineSound& sound = motor.add<pkg::EngineSound>();
    sound.car = &t.controller();
    t.engine->runPendingStarts();
    t.seconds(0.5f);
    // The recording plays at pitch 1 when the engine turns at recordedRpm, so the pitch is the
    // engine speed divided by it.
    EXPECT_NEAR(drone.pitch(), sound.idleRpm / sound.recordedRpm, 0.01f) << "idling while standing";

    t.pedals(1, 0);
    // Gear and pitch of the previous frame. Each frame is compared with the one before it, and
    // both are renewed at the end of the loop.
    int gear = sound.gear();
    float pitch = drone.pitch();
    int shifts = 0;
    while (t.kmh() < 140) {
        t.seconds(1.f / 60);
        // The pitch is compared only within a gear, because it is meant to fall when the gear
        // changes.
        if (sound.gear() == gear) {
            EXPECT_GE(drone.pitch(), pitch - 0.01f) << "at " << t.kmh() << " km/h in gear " << gear;
        } else {
            // Fails on a shift down during the run as well as on a skipped gear.
            EXPECT_EQ(sound.gear(), gear + 1) << "one gear up at a time";
            ++shifts;
        }
        gear = sound.gear();
        pitch = drone.pitch();
    }
    EXPECT_GE(shifts, 3);
    EXPECT_LE(drone.pitch(), sound.redlineRpm / sound.recordedRpm);
    const float fast = drone.pitch();

    t.pedals(0, 1);
    while (t.kmh() > 1) t.seconds(1.f / 60);
    // Let go as soon as the car has almost stopped, because a brake that stays down would put it
    // into reverse and raise the pitch again.
    t.pedals(0, 0);
    t.seconds(0.5f);
    EXPECT_EQ(sound.gear(), 1);
    EXPECT_NEAR(drone.pitch(), sound.idleRpm / sound.recordedRpm, 0.01f);
    EXPECT_LT(drone.pitch(), fast);
}

// A cambered wheel leans by the same angle all the way round its spin.
TEST(CarController, CamberedWheelsRollWithoutWobbling) {
    Track t;
    eng::Object& wheel = *t.car().child("WheelFL");
    t.controller().setCamber(&wheel, 8);
    t.pedals(1, 0);
    float least = 180, most = 0;
    // A spoke, a direction across the axle that goes round with the wheel. How far it gets from
    // this start shows the spin.
    Vec3 firstSpoke = wheel.rotation() * eng::kUp;
    float turned = 0;
    for (int frame = 0; frame < 120; ++frame) {
        t.seconds(1.f / 60);
        // The wheel's own right is its axle. Without camber it stands at 90 degrees to the car's
        // up; with 8 degrees it is at 82 or 98, depending on the side, which is why the check
        // below takes the absolute difference.
        const float lean = glm::degrees(std::acos(glm::dot(wheel.rotation() * eng::kRight, t.car().up())));
        least = std::min(least, lean);
        most = std::max(most, lean);
        // Rounding can take the product slightly past 1 or -1, and the clamp keeps acos defined at
        // both ends.
        turned = std::max(turned, glm::degrees(std::acos(std::clamp(glm::dot(wheel.rotation() * eng::kUp, firstSpoke), -1.f, 1.f))));
    }
    // Without this a wheel that never turned would pass, since its lean couldn't vary.
    EXPECT_GT(turned, 90) << "the wheel spins";
    EXPECT_NEAR(std::fabs(least - 90), 8, 0.3f);
    // A camber applied on the wrong side of the spin would swing the axle round, and the lean
    // would change during each turn.
    EXPECT_LT(most - least, 0.3f);
}

// The drawn wheels ride on the springs: braking hard dips the nose over the front wheels, so in
// the car's own frame they rise towards their arches, and the rear ones drop away from theirs.
TEST(CarController, TheWheelsShowTheSuspensionWorking) {
    Track t;
    const auto height = [&](const char* name) {
        const eng::Object& wheel = *t.car().child(name);
        // The offset from the car is turned back into the car's frame before y is taken. In world
        // height the dipping nose would carry the front wheels' arches down with it and hide their
        // travel.
        return (glm::inverse(t.car().rotation()) * (wheel.position() - t.car().position())).y;
    };
    // Taken after the fixture's second of settling, so the later values are measured from springs
    // at rest.
    const float frontAtRest = height("WheelFL"), rearAtRest = height("WheelRL");
    t.speedUpTo(60);
    t.pedals(0, 1);
    float frontRise = 0, rearDrop = 0;
    for (int frame = 0; frame < 30; ++frame) {
        t.seconds(1.f / 60);
        // Keeps the largest travel within half a second, because the springs may swing back before
        // the loop ends. Both values start at 0, so movement the wrong way leaves them there and
        // fails the test.
        frontRise = std::max(frontRise, height("WheelFL") - frontAtRest);
        rearDrop = std::max(rearDrop, rearAtRest - height("WheelRL"));
    }
    EXPECT_GT(frontRise, 0.01f);
    EXPECT_GT(rearDrop, 0.01f);
}
