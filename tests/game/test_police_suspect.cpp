// The fleeing suspect: its drive, its escape when the police car comes close, the rams that catch
// it and the busted scene that follows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "game/traffic/SucluCar.h"
#include "game/traffic/Waypoints.h"
#include "tests/game/traffic_world.h"

namespace {

using eng::Contact;
using eng::Object;
using eng::Vec3;
using game::SucluCar;
using traffic_test::World;

// The length of one World frame in seconds, for working out what a count of frames should add up
// to.
constexpr float kFrame = 1.f / 60;

struct Suspect {
    World w;
    Object& car = w.object("Suspect");
    SucluCar& suclu = car.add<SucluCar>();
    Object& police = w.object("PoliceCar1", {0, 0, -20}, "Player");
    Object& traffic = w.object("BotCar2", {0, 0, -20}, "BotCar");
    Object& cam1 = w.object("Main Camera");
    Object& cam2 = w.object("BustedCamera");
    Object& canvas = w.object("Canvas");
    Object& busted = w.object("Busted");
    Object& arrow = w.object("Arrow");
    eng::ParticleSystem& smoke = w.object("Smoke").add<eng::ParticleSystem>();

    // Starts in the normal view, with the second camera and the busted panel off. The escape
    // values, 30 and 6, differ from the cruising 20 and 2, so that a switch to them can be seen.
    Suspect() {
        cam2.setActive(false);
        busted.setActive(false);
        // The first point lies 400 units ahead, farther than any test here drives, so the route
        // stays a straight line along z.
        suclu.waypoints = {&w.object("A", {0, 0, 400}), &w.object("B", {400, 0, 400})};
        suclu.teker1 = &w.object("Wheel", {}, "Untagged", &car);
        suclu.arrow = &arrow;
        suclu.smoke = &smoke;
        suclu.cam1 = &cam1;
        suclu.cam2 = &cam2;
        suclu.canvasUI = &canvas;
        suclu.busted = &busted;
        suclu.maxKacOlsun = 30;
        suclu.hizArtisKacOlsun = 6;
        w.frames(1);
    }
    // Reports a collision directly, without physics; one call counts as one ram.
    void ram(Object& by) { suclu.onCollisionEnter(Contact{&by}); }
    bool bustedScene() const {
        return !cam1.activeSelf() && cam2.activeSelf() && !canvas.activeSelf() && busted.activeSelf();
    }
    // Not simply the opposite of bustedScene: with only some of the four objects switched, both
    // are false, so a half-finished change fails either check.
    bool normalView() const {
        return cam1.activeSelf() && !cam2.activeSelf() && canvas.activeSelf() && !busted.activeSelf();
    }
    float wheelAngle() const { return suclu.teker1->localEulerAngles().x; }
};

TEST(SucluCar, CruisesAtItsTopSpeedAndEscapesFasterWhenThePoliceCarComesClose) {
    Suspect s;
    // The top speed is reached after 10 s and 100 units; two more seconds at 20 bring the car to
    // about 140.
    s.w.seconds(12);
    EXPECT_FLOAT_EQ(s.suclu.speed, 20);  // 2 units/s² up to the default top speed
    EXPECT_GT(s.car.position().z, 100);

    s.suclu.onTriggerEnter(Contact{&s.traffic});  // anything but the police car changes nothing
    EXPECT_FLOAT_EQ(s.suclu.maxSpeed, 20);

    s.suclu.onTriggerEnter(Contact{&s.police});
    EXPECT_FLOAT_EQ(s.suclu.maxSpeed, 30);
    EXPECT_FLOAT_EQ(s.suclu.hizArtis, 6);
    s.w.seconds(1);
    // One second at 6 units/s² from 20 gives 26; the tolerance is two frames' worth of
    // acceleration.
    EXPECT_NEAR(s.suclu.speed, 26, 0.2f);
    // Two more seconds would give 38, so the 30 below is the cap at work.
    s.w.seconds(2);
    EXPECT_FLOAT_EQ(s.suclu.speed, 30);
}

// The escape speed becomes the top speed even when it is 0, and a car above its top speed is cut
// back to it within a frame.
TEST(SucluCar, StopsDeadWhenTheSceneGaveNoEscapeSpeed) {
    Suspect s;
    s.suclu.maxKacOlsun = 0;
    s.w.seconds(3);
    s.suclu.onTriggerEnter(Contact{&s.police});
    s.w.frames(1);
    EXPECT_EQ(s.suclu.speed, 0);
    const eng::Vec3 at = s.car.position();
    s.w.seconds(1);
    EXPECT_EQ(s.car.position(), at);
}

TEST(SucluCar, WheelsSpinAtAFixedRateWhateverTheSpeedUntilCaught) {
    Suspect s;
    s.suclu.maxSpeed = 0;  // standing
    const float before = s.wheelAngle();
    s.w.frames(6);
    // Six frames are a tenth of a second, so 25 degrees, small enough not to wrap round.
    EXPECT_NEAR(s.wheelAngle() - before, 6 * kFrame * 250, 0.01f);
    s.suclu.arabaHP = 1;
    s.ram(s.police);
    const float caught = s.wheelAngle();
    s.w.seconds(1);
    EXPECT_FLOAT_EQ(s.wheelAngle(), caught);
}

TEST(SucluCar, IsCaughtOnTheRamThatBringsItsCountToExactlyZero) {
    struct Case {
        float hp;
        int rams;
        int caughtOn;  // 0: never
    };
    // From 3 the count goes 2, 1, 0 and the third ram catches; the fourth takes it to -1 and
    // nothing more happens. From 2.5 it goes from 0.5 to -0.5 and misses zero.
    const Case cases[] = {{1, 2, 1}, {3, 4, 3}, {2.5f, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arabaHP " << c.hp);
        Suspect s;
        s.suclu.arabaHP = c.hp;
        s.ram(s.traffic);  // only the police car counts
        EXPECT_FLOAT_EQ(s.suclu.arabaHP, c.hp);
        int caughtOn = 0;
        for (int r = 1; r <= c.rams; ++r) {
            s.ram(s.police);
            if (s.bustedScene() && caughtOn == 0) caughtOn = r;
            // The scene lasts 2 s of game time at half speed, 4 s in all, so 5 s see it out before
            // the next ram.
            s.w.seconds(5);  // past any busted scene
            EXPECT_TRUE(s.normalView());
        }
        EXPECT_EQ(caughtOn, c.caughtOn);
        EXPECT_FLOAT_EQ(s.suclu.arabaHP, c.hp - float(c.rams));
    }
}

TEST(SucluCar, BustedSceneRunsTwoSecondsOfGameTimeAtHalfSpeedThenGivesTheViewBack) {
    Suspect s;
    s.w.seconds(4);
    const float speed = s.suclu.speed;
    // The count is left at the component's own starting value, which a single ram uses up.
    s.ram(s.police);
    EXPECT_TRUE(s.smoke.isPlaying());
    EXPECT_FALSE(s.arrow.activeSelf());
    EXPECT_TRUE(s.suclu.tekerYeni);
    EXPECT_TRUE(s.bustedScene());
    EXPECT_FLOAT_EQ(s.w.engine.timeScale(), 0.5f);

    s.w.seconds(3.9);  // 1.95 s of game time
    EXPECT_TRUE(s.bustedScene());
    EXPECT_GT(s.suclu.speed, speed);  // the car drives on
    // 4.1 s at half speed make 2.05 s of game time, just past the end.
    s.w.seconds(0.2);
    EXPECT_TRUE(s.normalView());
    EXPECT_FLOAT_EQ(s.w.engine.timeScale(), 1);
    EXPECT_FALSE(s.arrow.activeSelf());
}

TEST(SucluCar, APauseDuringTheBustedSceneHoldsItAndTheEndRestoresFullSpeed) {
    Suspect s;
    s.ram(s.police);
    s.w.seconds(1);
    s.w.engine.setTimeScale(0);  // paused
    s.w.seconds(10);
    EXPECT_TRUE(s.bustedScene());
    s.w.engine.setTimeScale(1);  // resumed at full speed
    // 0.5 s of game time went by before the pause and none during it, so 1.5 s are left, now at
    // full speed.
    s.w.seconds(1.6);
    EXPECT_TRUE(s.normalView());
    EXPECT_FLOAT_EQ(s.w.engine.timeScale(), 1);
}

TEST(SucluCar, HearsThePoliceCarThroughThePhysicsInItsSensorAndWhenRammed) {
    Suspect s;
    s.suclu.maxSpeed = 0;  // waiting, so that the police car comes to it
    s.suclu.arabaHP = 1;
    // Kinematic, so the ram cannot push the suspect; it moves only as its script says.
    s.car.add<eng::Rigidbody>().isKinematic = true;
    s.car.add<eng::BoxCollider>().size = {1.8f, 1.2f, 4.6f};
    auto& sensor = s.w.object("Sensor", {}, "Untagged", &s.car).add<eng::BoxCollider>();
    sensor.isTrigger = true;
    // Reaches 15 units behind the suspect. The police car's front starts at -22.7, outside it, and
    // is at about -12.7 after a second at 10 units/s.
    sensor.size = {10, 4, 30};
    auto& police = s.police.add<eng::Rigidbody>();
    // Without gravity the police car keeps its height on the way to the suspect.
    police.useGravity = false;
    s.police.add<eng::BoxCollider>().size = {1.8f, 1.2f, 4.6f};
    s.police.setPosition({0, 0, -25});
    s.w.frames(2);
    EXPECT_FLOAT_EQ(s.suclu.maxSpeed, 0);
    police.setVelocity({0, 0, 10});
    s.w.seconds(1);
    EXPECT_FLOAT_EQ(s.suclu.maxSpeed, 30);  // in the sensor
    // The suspect has begun to flee and is stopped again. With the escape speed at 0 too, another
    // sensor contact could not send it off before the ram.
    s.suclu.maxSpeed = 0;
    s.suclu.maxKacOlsun = 0;
    s.w.seconds(2);
    EXPECT_TRUE(s.bustedScene());  // rammed from behind
}

TEST(SucluCar2, TellsOfEveryCollision) {
    World w;
    auto& logger = w.object("Suspect").add<game::SucluCar2>();
    Object& other = w.object("Lamp");
    // Must exist before the collisions, or their lines would not be captured.
    eng::LogCapture log;
    logger.onCollisionEnter(Contact{&other});
    logger.onCollisionEnter(Contact{&other});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"a", "a"}));
}

// Traffic cars standing on the suspect's route: it passes them without touching, or brakes behind
// a row it cannot pass. Bodies are 4.6 by 1.9: centres closer than that along and across touch.
TEST(SucluCar, PassesOrBrakesBehindTrafficCarsOnItsRoute) {
    struct Case {
        const char* name;
        std::vector<float> across;  // sideways places of traffic cars standing 60 m ahead
        bool passes;
    };
    // In the row, centres 2.4 apart leave gaps of 0.5 between bodies 1.9 wide, too narrow to slip
    // through.
    const Case cases[] = {
        {"dead ahead", {0}, true},
        {"a little to the right", {0.8f}, true},
        {"a little to the left", {-0.8f}, true},
        {"beside another, one side free", {0, 2.4f}, true},
        {"a row across the road", {-4.8f, -2.4f, 0, 2.4f, 4.8f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Suspect s;
        std::vector<Object*> traffic;
        for (float x : c.across) {
            Object& car = s.w.object("BotCar", {x, 0, 60}, "BotCar");
            // Makes it a traffic car but gives it no route, so it stays where it was put.
            car.add<game::Waypoints>();
            traffic.push_back(&car);
        }
        bool touched = false;
        // Looked at in every frame for 12 s, since a brief touch on the way past would be gone by
        // the end.
        for (int frame = 0; frame < 60 * 12; ++frame) {
            s.w.frames(1);
            for (const Object* car : traffic) {
                const Vec3 d = car->position() - s.car.position();
                touched = touched || (std::fabs(d.x) < 1.9f && std::fabs(d.z) < 4.6f);
            }
        }
        EXPECT_FALSE(touched);
        if (c.passes) {
            // An undisturbed drive gets to about 140 in this time, which leaves room for slowing
            // down to pass.
            EXPECT_GT(s.car.position().z, 100);
        } else {
            EXPECT_LT(s.car.position().z, 60 - 4.6f);
            EXPECT_LT(s.suclu.speed, 1);
        }
    }
}

}  // namespace
