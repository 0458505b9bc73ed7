// The speed needles, the frame-time readout, the frame-rate request and the target pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/Gosterge.h"
#include "game/vehicle/HudReadouts.h"
#include "tests/game/vehicle_world.h"

namespace {

using eng::Object;
using eng::Vec3;
using game::Gosterge;
using game::Gosterge2;
using game::GostergeObje;
using vehicle_test::World;

// Same orientation, whichever Euler angles name it.
void expectTurnedTo(const Object& needle, float angle) {
    // The needle angle is the x turn, with y and z held at 270.
    const eng::Quat want = eng::quatFromEuler({angle, 270, 270});
    // The absolute value treats a quaternion and its negative as the same rotation. The dot
    // product is the cosine of half the angle between them, so a tolerance of 1e-5 admits an error
    // of about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(needle.rotation(), want)), 1, 1e-5f) << "wanted " << angle;
}

// One needle for each gauge class, since the classes are driven through static calls and keep
// separate needles. The widgets and gauges are added before start(), which sets the needles up, so
// ShowSpeed() can be called as soon as the fixture exists.
struct Gauges {
    World w;
    Object& needle1 = w.at("Canvas/Gauge1/Needle");
    Object& needle2 = w.at("Canvas/Gauge2/Needle");
    Gauges() {
        needle1.add<eng::Widget>();
        needle1.add<Gosterge>();
        needle2.add<eng::Widget>();
        needle2.add<Gosterge2>();
        w.start();
    }
};

TEST(Gosterge, NeedleAnglesFollowTheSpeed) {
    struct Case {
        float speed;  // m/s
        float first, second;
    };
    // The needle sweeps 540.8 degrees, from 227.8 down to -313. At 100 the first gauge is at
    // 100/200 of its range, 227.8 - 270.4 = -42.6, and the second at 100/600, 227.8 - 90.13 =
    // 137.67. Speeds past the top of a range stay at -313.
    const Case cases[] = {
        {0, 227.8f, 227.8f},
        {100, -42.6f, 137.666f},
        {200, -313, 47.533f},
        {300, -313, -42.6f},
        {600, -313, -313},
        {5000, -313, -313},
    };
    Gauges g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Gosterge::ShowSpeed(c.speed, 0, 200);
        Gosterge2::ShowSpeed(c.speed, 0, 600);
        expectTurnedTo(g.needle1, c.first);
        expectTurnedTo(g.needle2, c.second);
        // The flat HUD bar turns the other way from a half-turn offset: at -42.6 its rotation is
        // 180 + 42.6 = 222.6.
        EXPECT_NEAR(g.needle1.get<eng::Widget>()->rotation, 180 - c.first, 1e-3f);
        EXPECT_NEAR(g.needle2.get<eng::Widget>()->rotation, 180 - c.second, 1e-3f);
    }
}

TEST(Gosterge, SpeedBelowTheRangeRestsAtTheFirstStop) {
    Gauges g;
    // 10 lies below the minimum of 50, a fraction of -0.4, which has to be held at 0 or the needle
    // would turn back past its stop.
    Gosterge::ShowSpeed(10, 50, 150);
    expectTurnedTo(g.needle1, 227.8f);
    Gosterge::ShowSpeed(100, 50, 150);
    // The minimum is taken off first: (100 - 50) / (150 - 50) is half the sweep, so the angle is
    // -42.6.
    expectTurnedTo(g.needle1, 227.8f - 540.8f / 2);
}

// The HUD bar must point where the turned needle's back points in the screen plane.
TEST(Gosterge, HudBarPointsAlongTheTurnedNeedle) {
    Gauges g;
    for (float speed : {0.f, 37.f, 100.f, 150.f}) {
        Gosterge::ShowSpeed(speed, 0, 200);
        const Vec3 back = g.needle1.rotation() * -eng::kForward;
        // No depth component means that the needle lies flat in the screen plane, which is what
        // lets a 2D bar stand for it.
        EXPECT_NEAR(back.z, 0, 1e-5f);
        // Clockwise turn on a y-down screen from the bar's 9 o'clock rest.
        const float radians = glm::radians(180 - g.needle1.get<eng::Widget>()->rotation);
        // At a speed of 100 the bar's rotation of 222.6 gives -42.6 degrees here, so the needle's
        // back should point to about (0.74, -0.68), right and down.
        EXPECT_NEAR(back.x, std::cos(radians), 1e-4f) << speed;
        EXPECT_NEAR(back.y, std::sin(radians), 1e-4f) << speed;
    }
}

// The static call reaches one needle per class, and a later set-up replaces the earlier one.
// Starting the world twice fixes which needle came last.
TEST(Gosterge, OnlyTheNeedleSetUpLastMoves) {
    World w;
    Object& first = w.at("First");
    first.add<Gosterge>();
    w.start();
    Object& second = w.at("Second");
    second.add<Gosterge>();
    w.start();
    const eng::Quat before = first.rotation();
    Gosterge::ShowSpeed(100, 0, 200);
    expectTurnedTo(second, -42.6f);
    EXPECT_EQ(first.rotation(), before);
}

TEST(Gosterge, NeedleOfAnUnloadedSceneIsForgotten) {
    World w;
    w.at("Needle").add<Gosterge>();
    w.start();
    // Without this check the null test after the scene change would also pass if the needle had
    // never been registered.
    ASSERT_NE(Gosterge::thisSpeedo, nullptr);
    // The static pointer outlives the scene, so it must be cleared along with the needle;
    // otherwise the next ShowSpeed() would use a destroyed object.
    w.emptyScene("Next");
    EXPECT_EQ(Gosterge::thisSpeedo, nullptr);
    Gosterge::ShowSpeed(100, 0, 200);  // nothing left to turn
}

TEST(GostergeObje, DrivesBothNeedlesWithTheBodysSpeed) {
    Gauges g;
    Object& car = g.w.at("Car");
    auto& body = car.add<eng::Rigidbody>();
    // Gravity is off so that falling adds nothing to the speed during the frames below.
    body.useGravity = false;
    car.add<eng::BoxCollider>();
    body.setVelocity({60, 0, 80});  // 100 m/s
    auto& obje = car.add<GostergeObje>();
    g.w.start();
    EXPECT_EQ(obje.rb, &body);
    g.w.frames(3);
    // The velocity's length is sqrt(60² + 80²) = 100, and it reaches the gauges in metres per
    // second. These angles match ranges of 0 to 200 for the first needle and 0 to 600 for the
    // second.
    expectTurnedTo(g.needle1, -42.6f);
    expectTurnedTo(g.needle2, 137.666f);
}

TEST(GostergeObje, StaysOffInTheGarage) {
    World w;
    // The scene must have its name before start(), as set-up switches the component off on finding
    // itself in "Garage".
    w.emptyScene("Garage");
    Object& needle = w.at("Needle");
    needle.add<Gosterge>();
    Object& car = w.at("Car");
    auto& body = car.add<eng::Rigidbody>();
    body.useGravity = false;
    car.add<eng::BoxCollider>();
    // The body moves at 50, so a component still running would turn the needle; at rest the test
    // could not tell.
    body.setVelocity({0, 0, 50});
    auto& obje = car.add<GostergeObje>();
    w.start();
    const eng::Quat before = needle.rotation();
    w.frames(5);
    EXPECT_FALSE(obje.enabled());
    EXPECT_EQ(needle.rotation(), before);
}

TEST(GostergeObje, WithoutABodyTheNeedlesRest) {
    Gauges g;
    g.w.at("Car").add<GostergeObje>();
    g.w.start();
    g.w.frames(2);
    // 227.8 is the angle for zero speed. The frames before it must also pass without touching the
    // absent body.
    expectTurnedTo(g.needle1, 227.8f);
}

TEST(fpsShow, ReadoutConvergesToTheSteadyFrameTime) {
    struct Case {
        float dt;
        float timeScale;
        const char* text;
    };
    const Case cases[] = {
        {1.f / 60, 1, "16.7 ms (60 fps)"},
        {1.f / 60, 0, "16.7 ms (60 fps)"},  // a frozen game still draws
        {1.f / 30, 1, "33.3 ms (30 fps)"},
    };
    for (const Case& c : cases) {
        World w;
        auto& fps = w.at("Fps").add<game::fpsShow>();
        w.engine().setTimeScale(c.timeScale);
        // The readout is smoothed, so it needs many frames to settle: 120 steps of 1/60 end at
        // 16.7 ms. With the time scale at 0 the text must be the same, so the measure has to use
        // unscaled frame time.
        w.frames(120, c.dt);
        EXPECT_EQ(fps.text(), c.text);
        const auto& items = w.engine().ui().gui().items();
        // One label after 120 frames shows that the list is rebuilt per frame and does not grow.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, c.text);
    }
}

TEST(fpsShow, LabelSitsInTheTopLeftInRedInsideTheHudMargin) {
    World w;
    w.at("Fps").add<game::fpsShow>();
    w.frames(1);
    const auto& items = w.engine().ui().gui().items();
    ASSERT_EQ(items.size(), 1u);
    const eng::UiItem& label = items[0];
    EXPECT_EQ(label.position, eng::Vec2(game::fpsShow::kMargin));
    // The label starts one margin in and loses that margin from its width, so it ends at the right
    // edge of the reference screen.
    EXPECT_EQ(label.size.x, eng::kUiReferenceWidth - game::fpsShow::kMargin);
    EXPECT_GE(label.size.y, label.fontSize) << "the text's top stays on screen";
    EXPECT_EQ(label.align, eng::UiAlign::Left);
    // Integer arithmetic: 1440 * 6 / 100 is 86, not 86.4.
    EXPECT_EQ(label.fontSize, 1440 * 6 / 100);
    EXPECT_EQ(label.color, (eng::Color{1, 0, 0, 1}));
}

// With a measured time of zero the rate must read 0 and not be the result of dividing by it.
TEST(fpsShow, NothingMeasuredYetReadsZero) {
    World w;
    auto& fps = w.at("Fps").add<game::fpsShow>();
    EXPECT_EQ(fps.text(), "0.0 ms (0 fps)");
}

TEST(FpsBelirt, AsksForSixtyFramesASecondWhenCreated) {
    World w;
    w.engine().display().targetFrameRate = -1;
    // Adding the component to a hidden object must not run its creation step; that waits until the
    // object is first activated.
    w.hidden("Hud").add<game::FpsBelirt>();
    EXPECT_EQ(w.engine().display().targetFrameRate, -1) << "not before its object is shown";
    w.at("Hud").setActive(true);
    EXPECT_EQ(w.engine().display().targetFrameRate, 60);
}

// It turns across the ground towards the target and tips its nose down, so a chase camera sees
// its top; a target straight above or below leaves it as it was.
TEST(TargetArrow, KeepsFacingAMovingTargetAcrossTheGround) {
    World w;
    Object& arrow = w.at("Arrow");
    arrow.setPosition({1, 2, 3});
    Object& target = w.at("Target");
    auto& pointer = arrow.add<game::TargetArrow>();
    pointer.target = &target;
    // The nose stays tipped by 30 degrees, so a facing has 0.5 downwards and about 0.866 across
    // the ground, together a unit vector.
    const float down = std::sin(glm::radians(30.f)), across = std::cos(glm::radians(30.f));
    // The cases run in order on one arrow, and the last depends on the heading left by the one
    // before. From the arrow at (1, 2, 3), the target (5, 9, -1) is 4 along x and -4 along z, so
    // the ground part splits into 0.7071 each way. The height is ignored: 9 and -40 give the same
    // facing.
    const struct {
        Vec3 target;
        Vec3 facing;
    } cases[] = {
        {{1, 2, 20}, {0, -down, across}},
        {{-10, 2, 3}, {-across, -down, 0}},
        {{5, 9, -1}, {across * 0.70710678f, -down, -across * 0.70710678f}},  // above: still level-headed
        {{5, -40, -1}, {across * 0.70710678f, -down, -across * 0.70710678f}},
        {{1, 30, 3}, {across * 0.70710678f, -down, -across * 0.70710678f}},  // straight above: kept
    };
    for (const auto& c : cases) {
        target.setPosition(c.target);
        // A single frame has to bring the arrow fully round, so the turn is immediate and not
        // eased in.
        w.frames(1);
        const Vec3 facing = arrow.forward();
        EXPECT_NEAR(glm::distance(facing, c.facing), 0, 1e-5f) << c.target.x << " " << c.target.y << " " << c.target.z;
    }
    pointer.target = nullptr;
    w.frames(1);  // no target: nothing to face
}

}  // namespace
