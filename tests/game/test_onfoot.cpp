// The officer on foot: the on-screen joystick and button, the input hand-over and orbit camera,
// the get-in volume, the walk cycle and the animator's root motion switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Object.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/Registry.h"
#include "game/vehicle/OnFootControls.h"
#include "game/vehicle/WalkAnimation.h"
#include "packages/joystick/Joystick.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using Phase = eng::UiSystem::Phase;

// Base for the fixtures and tests below. Each test gets its own engine and an empty scene. Objects
// are built and wired first, and only then does start() run their pending starts, so a component
// sees its finished set-up when it starts.
class OnFoot : public ::testing::Test {
protected:
    testkit::TestEngine t{game::registerGameTypes};
    eng::Scene* scene = nullptr;

    void SetUp() override { scene = &t.emptyScene(); }
    // Can be called again: a component added after an earlier call needs another one for its own
    // start.
    void start() { t.engine().runPendingStarts(); }

    // A 400 x 400 widget centred at (1000, 700) with a knob.
    pkg::Joystick& joystick(const std::string& name) {
        eng::Object& o = scene->createObject(name);
        auto& w = o.add<eng::Widget>();
        // With both anchors at zero the position is a plain screen point, so the finger
        // coordinates in the tests can be compared with it directly.
        w.anchorMin = w.anchorMax = Vec2(0);
        w.position = {1000, 700};
        w.size = {400, 400};
        o.add<eng::Image>();
        eng::Object& knob = scene->createObject("Knob", &o);
        knob.add<eng::Widget>().size = {100, 100};
        auto& j = o.add<pkg::Joystick>();
        // The finger offset that gives full deflection, and also the furthest the knob travels: 50
        // to the right reads 0.5 and moves the knob by 50.
        j.range = 100;
        j.handle = &knob;
        return j;
    }
    // The id tells simultaneous touches apart. Screen y grows downwards, so a finger above the
    // centre has the smaller y.
    void finger(int id, Phase phase, Vec2 at) { t.engine().ui().pointer(*scene, id, phase, at); }
};

TEST_F(OnFoot, JoystickDeflectsByTheFingersOffsetFromItsCentre) {
    pkg::Joystick& stick = joystick("Stick");
    start();
    const Vec2 centre(1000, 700);
    struct Case {
        const char* name;
        Vec2 offset, deflection;
    } cases[] = {
        {"centre", {0, 0}, {0, 0}},
        {"half right", {50, 0}, {0.5f, 0}},
        {"up is positive", {0, -100}, {0, 1}},
        {"down", {0, 60}, {0, -0.6f}},
        {"beyond the range stops at full", {300, 0}, {1, 0}},
        {"a diagonal stays within the circle", {100, -100}, {0.7071f, 0.7071f}},
    };
    // One stick serves all the cases, so each must end with its finger lifted or the next would
    // start deflected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finger(0, Phase::Down, centre);
        // The 300 offset lies outside the widget, whose half width is 200, and still counts
        // because the press began on it. The diagonal (100, -100) is about 141 long and is scaled
        // back to length 1, giving 0.7071 on each axis.
        finger(0, Phase::Move, centre + c.offset);
        EXPECT_NEAR(stick.deflection().x, c.deflection.x, 1e-3f);
        EXPECT_NEAR(stick.deflection().y, c.deflection.y, 1e-3f);
        const Vec2 knob = stick.handle->get<eng::Widget>()->position;
        EXPECT_NEAR(knob.x, c.deflection.x * 100, 0.1f);
        // Deflection counts up as positive while widget positions grow downwards, hence the minus:
        // a finger 100 above the centre reads +1 and puts the knob at -100.
        EXPECT_NEAR(knob.y, -c.deflection.y * 100, 0.1f);
        finger(0, Phase::Up, centre + c.offset);
        // Compared exactly and without running a frame: letting go resets the stick at once and
        // does not ease it back.
        EXPECT_EQ(stick.deflection(), Vec2(0)) << "springs back";
        EXPECT_EQ(stick.handle->get<eng::Widget>()->position, Vec2(0));
    }
}

TEST_F(OnFoot, JoystickFollowsOnlyTheFingerThatPressedIt) {
    pkg::Joystick& stick = joystick("Stick");
    start();
    finger(3, Phase::Down, {1050, 700});
    EXPECT_NEAR(stick.deflection().x, 0.5f, 1e-3f) << "a press alone deflects";
    // This point is inside the widget, 100 left of its centre, so following this finger would turn
    // the reading from 0.5 to -1.
    finger(4, Phase::Down, {900, 700});  // a second thumb lands on it too
    finger(4, Phase::Move, {900, 800});
    EXPECT_NEAR(stick.deflection().x, 0.5f, 1e-3f);
    finger(4, Phase::Up, {900, 800});
    EXPECT_NEAR(stick.deflection().x, 0.5f, 1e-3f) << "the other finger's lift lets nothing go";
    // Finger 3 is still down here and no Up is sent for it, so hiding the object is all that can
    // reset the stick.
    stick.object().setActive(false);
    EXPECT_EQ(stick.deflection(), Vec2(0)) << "hidden under the thumb, it lets go";
}

TEST_F(OnFoot, FixedButtonIsPressedWhileHeld) {
    eng::Object& o = scene->createObject("Jump");
    o.add<eng::Widget>();
    auto& button = o.add<game::FixedButton>();
    start();
    // Pressing through the object skips hit testing, so the button needs no size or screen
    // position.
    t.engine().ui().pressDown(o);
    EXPECT_TRUE(button.Pressed);
    t.engine().ui().pressUp(o);
    EXPECT_FALSE(button.Pressed);
    // Held again so that the hiding, not a release, is what has to clear the flag.
    t.engine().ui().pressDown(o);
    o.setActive(false);
    EXPECT_FALSE(button.Pressed) << "hidden while held";
}

// Adds an officer wired to two sticks and a button. The camera and the character's input are not
// handed over: the component has to find those two itself.
class Officer : public OnFoot {
protected:
    eng::Object* officer = nullptr;
    eng::Object* camera = nullptr;
    game::ThirdPersonInput* input = nullptr;
    pkg::CharacterInput* control = nullptr;
    pkg::Joystick* left = nullptr;
    pkg::Joystick* right = nullptr;
    game::FixedButton* jump = nullptr;

    void SetUp() override {
        OnFoot::SetUp();
        left = &joystick("Left");
        right = &joystick("Right");
        // Moved clear of the left stick: the two now cover x 800 to 1200 and 1800 to 2200, so a
        // press lands on one of them only.
        right->object().get<eng::Widget>()->position = {2000, 700};
        eng::Object& j = scene->createObject("Jump");
        j.add<eng::Widget>();
        jump = &j.add<game::FixedButton>();
        camera = &scene->createObject("Main Camera");
        camera->add<eng::Camera>();
        officer = &scene->createObject("Officer");
        officer->setPosition({10, 0, 20});
        control = &officer->add<pkg::CharacterInput>();
        input = &officer->add<game::ThirdPersonInput>();
        input->LeftJoystick = left;
        input->RightJoyStick = right;
        input->Button = jump;
        start();
    }
};

TEST_F(Officer, HandsTheLeftStickAndTheButtonToTheCharacterEachFrame) {
    EXPECT_EQ(input->Control, control) << "found at set-up";
    finger(1, Phase::Down, {1000, 700});
    // An offset of (30, -60) is about 67 long, inside the range of 100, so it passes unscaled as
    // 0.3 and 0.6.
    finger(1, Phase::Move, {1030, 640});
    t.engine().ui().pressDown(jump->object());
    t.frames(1);
    EXPECT_NEAR(control->horizontal, 0.3f, 1e-3f);
    EXPECT_NEAR(control->vertical, 0.6f, 1e-3f);
    EXPECT_TRUE(control->jump);
    t.engine().ui().pressUp(jump->object());
    finger(1, Phase::Up, {1030, 640});
    t.frames(1);
    EXPECT_FALSE(control->jump) << "released, the next frame clears it";
    EXPECT_EQ(control->horizontal, 0);
    EXPECT_EQ(control->vertical, 0);
}

TEST_F(Officer, RightStickOrbitsTheCameraTwoDegreesAFrame) {
    t.frames(1);
    EXPECT_NEAR(camera->position().x, 10, 1e-3f);
    EXPECT_NEAR(camera->position().y, 3.5f, 1e-3f);
    EXPECT_NEAR(camera->position().z, 20 - 5.1f, 1e-3f) << "behind him along -z at 180 degrees";
    finger(2, Phase::Down, {2000, 700});
    finger(2, Phase::Move, {2100, 700});
    // Full deflection for 90 frames adds 180 degrees to the starting 180. The angle reads 360 and
    // is not wrapped to 0.
    t.frames(90);
    EXPECT_NEAR(input->CameraAngle, 360, 1e-3f);
    EXPECT_NEAR(camera->position().z, 20 + 5.1f, 1e-3f) << "on the other side";
    // It looks at the point 2 above him.
    const Vec3 toTarget = glm::normalize(Vec3(10, 2, 20) - camera->position());
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(camera->forward(), toTarget), 1, 1e-4f);
    finger(2, Phase::Move, {1950, 700});
    t.frames(10);
    EXPECT_NEAR(input->CameraAngle, 350, 1e-3f) << "half left, one degree a frame back";
    finger(2, Phase::Up, {1950, 700});
    t.frames(10);
    EXPECT_NEAR(input->CameraAngle, 350, 1e-3f);
}

TEST_F(Officer, KeysAndTheGamepadTurnTheCameraLikeTheStick) {
    struct Case {
        const char* name;
        const char* key;
        const char* axis;
        float value, degrees;
    } cases[] = {
        {"L", "l", nullptr, 0, 2},
        {"J", "j", nullptr, 0, -2},
        {"right stick", nullptr, "gamepad_right_x", -0.5f, -1},
    };
    eng::Input& in = t.engine().input();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The angle carries over from case to case, so each one checks the change over its own ten
        // frames.
        const float before = input->CameraAngle;
        if (c.key) in.press(c.key);
        if (c.axis) in.setAxis(c.axis, c.value);
        t.frames(10);
        if (c.key) in.release(c.key);
        if (c.axis) in.setAxis(c.axis, 0);
        EXPECT_NEAR(input->CameraAngle - before, 10 * c.degrees, 1e-3f);
    }
}

TEST_F(OnFoot, GetInButtonShowsWhileTheOfficerStaysInTheVolume) {
    eng::Object& button = scene->createObject("GetIn");
    button.setActive(false);
    eng::Object& zone = scene->createObject("Zone");
    auto& bin = zone.add<game::ArabayaBin>();
    bin.ArabaBinButton = &button;
    eng::Object& officer = scene->createObject("Officer");
    officer.setTag("Oyuncu");
    eng::Object& car = scene->createObject("Car");
    car.setTag("BotCar");
    start();
    struct Step {
        const char* name;
        void (game::ArabayaBin::*hook)(const eng::Contact&);
        eng::Object* other;
        bool shown;
    } steps[] = {
        {"a traffic car stays", &game::ArabayaBin::onTriggerStay, &car, false},
        {"the officer stays", &game::ArabayaBin::onTriggerStay, &officer, true},
        {"the traffic car leaves", &game::ArabayaBin::onTriggerExit, &car, true},
        {"the officer leaves", &game::ArabayaBin::onTriggerExit, &officer, false},
        {"he comes back", &game::ArabayaBin::onTriggerStay, &officer, true},
    };
    // The order matters, as each step starts from the button state the last one left. The hooks
    // are called directly with hand-made contacts, so no physics runs.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        (bin.*s.hook)(eng::Contact{s.other});
        EXPECT_EQ(button.activeSelf(), s.shown);
    }
}

// A clip that walks 2 units forward a second and swings a leg, on a walker turned to face +x.
class RootMotion : public OnFoot {
protected:
    eng::Object* walker = nullptr;
    eng::Object* leg = nullptr;
    eng::Animator* animator = nullptr;
    game::RootMotionOff* off = nullptr;

    void SetUp() override {
        OnFoot::SetUp();
        eng::AnimationClip walk{"Walk", 1, true, {}};
        // The empty path is the walker itself; "Leg" below names its child.
        walk.tracks.push_back({"", eng::AnimationTrack::Property::Position, {{0, {0, 0, 0, 0}}, {1, {0, 0, 2, 0}}}});
        walk.tracks.push_back({"Leg", eng::AnimationTrack::Property::Rotation, {{0, {0, 0, 0, 0}}, {1, {40, 0, 0, 0}}}});
        eng::AnimationClip idle{"Idle", 1, true, {}};
        auto& assets = t.engine().assets();
        walker = &scene->createObject("Walker");
        walker->setEulerAngles({0, 90, 0});
        leg = &scene->createObject("Leg", walker);
        animator = &walker->add<eng::Animator>();
        // "Run" has no clip, and the clips are listed in another order than the states, so they
        // cannot be matched by index.
        animator->states = {"Idle", "Walk", "Run"};
        animator->clips = {&assets.addAnimation(walk), &assets.addAnimation(idle)};
        animator->applyRootMotion = true;
        // Its list of states is empty until a test fills it, so by default root motion stays on.
        off = &walker->add<game::RootMotionOff>();
        start();
    }
    // Frames are a sixtieth of a second; the added half rounds to the nearest whole frame.
    void seconds(float s) { t.frames(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(RootMotion, OnTheClipMovesTheObjectAlongItsOwnAxesAcrossLoops) {
    animator->play("Walk");
    // One full loop gives 2 units and the half loop 1 more, so the walker must reach 3 without
    // jumping back at the loop. The leg is then halfway through its swing, at 20 of 40 degrees.
    seconds(1.5f);
    EXPECT_NEAR(walker->position().x, 3, 0.05f) << "forward is +x for this walker";
    EXPECT_NEAR(walker->position().z, 0, 1e-3f);
    EXPECT_NEAR(leg->localEulerAngles().x, 20, 1);
}

TEST_F(RootMotion, RootMotionOffSwitchesItOffInItsStatesOnly) {
    off->states = {"Walk"};
    animator->play("Walk");
    EXPECT_FALSE(animator->applyRootMotion);
    seconds(0.5f);
    EXPECT_NEAR(walker->position().x, 0, 1e-4f) << "honoured: the clip does not move him";
    EXPECT_NEAR(leg->localEulerAngles().x, 20, 1) << "the limbs still play";
    animator->play("Idle");
    EXPECT_TRUE(animator->applyRootMotion) << "left the state";
    // Switched off by hand before going from Idle to Run, neither of which is listed, to show that
    // the component does not turn it back on.
    animator->applyRootMotion = false;
    animator->play("Run");
    EXPECT_FALSE(animator->applyRootMotion) << "states it is not on are left alone";
}

TEST_F(RootMotion, WalkAnimationPlaysWalkInTimeWithTheSpeedAndIdleWhenStill) {
    // Leaves setPosition below as the only thing that moves the walker.
    animator->applyRootMotion = false;
    auto& cycle = walker->add<game::WalkAnimation>();
    cycle.strideSpeed = 2;
    start();
    t.frames(2);
    EXPECT_EQ(animator->state(), "Idle");
    for (int i = 0; i < 30; ++i) {
        // The step is along world z while the walker faces +x, so movement counts whichever way he
        // faces. At 1 unit a second against a stride speed of 2, the clip plays at half speed.
        walker->setPosition(walker->position() + Vec3(0, 0, 1.f / 60));  // 1 unit/s
        t.frames(1);
    }
    EXPECT_EQ(animator->state(), "Walk");
    EXPECT_NEAR(animator->speed, 0.5f, 0.01f);
    t.frames(2);
    EXPECT_EQ(animator->state(), "Idle");
}

}  // namespace
