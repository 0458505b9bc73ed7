// The on-screen driving controls of the game's DriveControls prefab: the steering wheel, the hold
// buttons, tilt, and the group each mobile control mode shows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/flow/PanelStyle.h"
#include "game/vehicle/HudIcons.h"
#include "packages/vehicle/DriveControls.h"
#include "packages/vehicle/DriveInput.h"
#include "packages/vehicle/VehicleTypes.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Object;
using eng::Vec2;
using pkg::MobileControl;
using Phase = eng::UiSystem::Phase;

// Copies the whole file into a string through the stream buffer. A file that cannot be opened
// gives an empty string, with no error raised here.
std::string contentFile(const std::string& relative) {
    std::ifstream in(std::string(DEVRIYE_CONTENT_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's controls prefab on a full-screen canvas.
class Controls : public ::testing::Test {
protected:
    // The mode is set before the scene loads, so the controls come up in it on their first frame.
    // The kit is a member with its own initialiser, so it already exists when this body runs.
    explicit Controls(MobileControl mode = MobileControl::TouchButtons) {
        pkg::ControlSettings::setMobileControl(mode);
        game::registerHudIcons(kit.engine().textures());  // the pedals' pictures
        // The scene below names the prefab, so the shipped file is first copied into the kit's own
        // content.
        kit.write("prefabs/DriveControls.json", contentFile("prefabs/DriveControls.json"));
        kit.writeScene("Drive", R"([{"name": "Canvas",
            "components": [{"type": "Widget", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
            "children": [{"prefab": "DriveControls"}]}])");
        const auto errors = kit.load("Drive");
        EXPECT_TRUE(errors.empty()) << testkit::joined(errors);
        // One frame runs before any test reads a rectangle or presses a control.
        kit.frames(1);
    }
    // The setting is static and outlives the fixture, so it goes back to touch buttons; otherwise
    // a test's mode would leak into the next one in the same process.
    ~Controls() override { pkg::ControlSettings::setMobileControl(MobileControl::TouchButtons); }

    // Paths start below the prefab's root: "Pedals/Gas" means Canvas/DriveControls/Pedals/Gas.
    Object& at(const std::string& path) {
        Object* o = kit.scene().find("Canvas/DriveControls/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    pkg::DriveInput& input() { return *kit.scene().find("Canvas/DriveControls")->get<pkg::DriveInput>(); }
    pkg::SteeringWheelControl& wheel() { return *at("Wheel/SteeringWheel").get<pkg::SteeringWheelControl>(); }
    // The rectangle is read at each call, so the point follows the current layout.
    Vec2 centre(const std::string& path) {
        const eng::Rect r = at(path).get<eng::Widget>()->rect();
        return r.min + r.size * 0.5f;
    }
    // A point on the wheel's rim, `degrees` clockwise from the top.
    Vec2 onRim(float degrees) {
        // Screen y grows downwards, hence the minus on the cosine: 0 degrees gives (0, -200),
        // above the hub, and 90 gives (200, 0), to its right.
        const float r = glm::radians(degrees);
        return centre("Wheel/SteeringWheel") + 200.f * Vec2(std::sin(r), -std::cos(r));
    }
    void pointer(int id, Phase phase, Vec2 p) { kit.engine().ui().pointer(kit.scene(), id, phase, p); }
    // A finger going round the rim in steps of at most 20 degrees, as a real drag reports.
    void turn(int id, float from, float to) {
        // Rounding up keeps each step within 20 degrees: a move from 0 to 90 takes 5 steps of 18.
        // A single long jump would be ambiguous, because a point on the rim does not tell which
        // way round the finger came.
        const int steps = static_cast<int>(std::ceil(std::fabs(to - from) / 20.f));
        // Counting starts at 1 because the finger is already at `from`; the last step lands
        // exactly on `to`.
        for (int i = 1; i <= steps; ++i) pointer(id, Phase::Move, onRim(from + (to - from) * float(i) / float(steps)));
    }
    // Counts 60 frames to the second. The added half rounds to the nearest frame instead of
    // cutting down, so 0.1 s is 6 frames.
    void seconds(float s) { kit.frames(static_cast<int>(s * 60 + 0.5f)); }

    // The prefab is the game's: its labels take the game's panel style.
    testkit::TestEngine kit{[](eng::TypeRegistry& types) {
        pkg::registerVehicleTypes(types);
        types.add<game::PanelStyle>("PanelStyle");
    }};
};

// Starts in the steering wheel mode, so the wheel is shown and can be grabbed from the first
// frame.
class Wheel : public Controls {
protected:
    Wheel() : Controls(MobileControl::SteeringWheel) {}
};

struct TurnCase {
    const char* name;
    float grab;                 // where the finger goes down, degrees from the top; NAN for the hub
    std::vector<float> path;    // where it goes next, in order
    float angle;                // the wheel's turn, degrees
};

// Each case is one complete drag: press, follow the path, check, lift, and wait for the spring.
// The wheel must add up the finger's movement, not copy its position: grabbed at 90 and dragged to
// 180, it has turned 90.
TEST_F(Wheel, TheDragAroundTheCentreTurnsTheWheelAndSetsTheSteer) {
    // Angles past 180 describe further turns of the finger. Dragging to 600 stops at the lock of
    // 450 and the extra 150 is forgotten, so coming back 30 to 570 gives 420. From 150 to 210 the
    // finger crosses the bottom, which must count as +60 and not -300.
    const TurnCase cases[] = {
        {"a quarter turn right", 0, {90}, 90},
        {"a quarter turn left", 0, {-90}, -90},
        {"grabbed at the side", 90, {180}, 90},
        {"across the bottom is a short turn, not a long one back", 150, {210}, 60},
        {"a turn and a half right stops at the lock", 0, {180, 360, 540, 600}, 450},
        {"at the lock, turning back answers at once", 0, {180, 360, 540, 600, 570}, 420},
        {"full lock left", 0, {-180, -360, -540}, -450},
        {"a press on the hub takes the wheel by its top mark", NAN, {90}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // NAN never equals itself, so the hub case has to be recognised with isnan.
        const Vec2 down = std::isnan(c.grab) ? centre("Wheel/SteeringWheel") : onRim(c.grab);
        pointer(0, Phase::Down, down);
        // A hub press has no angle of its own, so its path is measured from the top: ending at 90
        // must leave the wheel at 90.
        float from = std::isnan(c.grab) ? 0 : c.grab;
        for (float to : c.path) {
            turn(0, from, to);
            from = to;
        }
        EXPECT_NEAR(wheel().angle(), c.angle, 0.5f);
        // Full lock is 450 degrees, one and a quarter turns, and maps to a steer of 1; a quarter
        // turn is therefore 90 / 450 = 0.2.
        EXPECT_NEAR(input().steer(), c.angle / 450, 0.002f);
        pointer(0, Phase::Up, onRim(from));
        seconds(1);
        // An assertion that ends the test, because a leftover angle would add to every later case.
        ASSERT_EQ(wheel().angle(), 0) << "springs back between cases";
    }
}

TEST_F(Wheel, TheWheelDrawingTurnsWithIt) {
    // Copied before the turn, since turning the wheel changes this same field.
    const Vec2 topMark = at("Wheel/SteeringWheel/TopMark").get<eng::Widget>()->position;
    pointer(0, Phase::Down, onRim(0));
    turn(0, 0, 90);
    EXPECT_NEAR(at("Wheel/SteeringWheel").get<eng::Widget>()->rotation, 90, 0.5f);
    const eng::Widget& mark = *at("Wheel/SteeringWheel/TopMark").get<eng::Widget>();
    EXPECT_NEAR(mark.rotation, 90, 0.5f);
    // A quarter turn clockwise with y pointing down takes (x, y) to (-y, x), so a mark straight
    // above the hub ends up level with it, on the right.
    EXPECT_NEAR(mark.position.x, -topMark.y, 0.5f) << "the top mark goes round to the right";
    EXPECT_NEAR(mark.position.y, 0, 0.5f);
}

TEST_F(Wheel, HeldItStaysTurnedAndLetGoItSpringsBackToTheMiddle) {
    pointer(0, Phase::Down, onRim(0));
    turn(0, 0, 180);
    seconds(1);
    EXPECT_NEAR(wheel().angle(), 180, 0.5f) << "no spring while the finger holds it";

    pointer(0, Phase::Up, onRim(180));
    // The spring takes time: after 0.1 s the wheel must be on its way, and 0.2 s later at exactly
    // 0, not merely close to it.
    seconds(0.1f);
    EXPECT_GT(wheel().angle(), 0);
    EXPECT_LT(wheel().angle(), 180);
    seconds(0.2f);
    EXPECT_EQ(wheel().angle(), 0);
    EXPECT_EQ(input().steer(), 0);
    EXPECT_EQ(at("Wheel/SteeringWheel").get<eng::Widget>()->rotation, 0);
}

// No Up is ever sent, so the turn can only be cleared by the wheel being hidden, not by the finger
// letting go.
TEST_F(Wheel, SwitchingModesMidTurnLeavesNoSteerBehind) {
    pointer(0, Phase::Down, onRim(0));
    turn(0, 0, 200);
    pkg::ControlSettings::setMobileControl(MobileControl::TouchButtons);
    // A frame runs after each change of mode so that the controls act on it before the next one.
    kit.frames(1);
    pkg::ControlSettings::setMobileControl(MobileControl::SteeringWheel);
    kit.frames(1);
    EXPECT_EQ(wheel().angle(), 0);
    EXPECT_EQ(input().steer(), 0);
}

// Every case checks all four channels, so a button that also feeds a wrong one fails. No frame
// runs between pointer and check: a press and a release must act at once.
TEST_F(Controls, EachButtonFeedsItsChannelWhileHeld) {
    struct Case {
        const char* button;
        float throttle, brake, steer;
        bool handbrake;
    };
    const Case cases[] = {
        {"Arrows/Left", 0, 0, -1, false},  {"Arrows/Right", 0, 0, 1, false}, {"Pedals/Gas", 1, 0, 0, false},
        {"Pedals/Brake", 0, 1, 0, false},  {"Pedals/Handbrake", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        pointer(0, Phase::Down, centre(c.button));
        EXPECT_EQ(input().throttle(), c.throttle);
        EXPECT_EQ(input().brake(), c.brake);
        EXPECT_EQ(input().steer(), c.steer);
        EXPECT_EQ(input().handbrake(), c.handbrake);
        pointer(0, Phase::Up, centre(c.button));
        // The absolute value keeps a left steer of -1 from cancelling a throttle of 1 in the sum.
        EXPECT_EQ(input().throttle() + input().brake() + std::fabs(input().steer()), 0);
        EXPECT_FALSE(input().handbrake());
    }
}

TEST_F(Controls, AHeldButtonShowsItIsPressed) {
    const eng::Color rest = at("Pedals/Gas").get<eng::Image>()->color;
    const eng::Color pressed = at("Pedals/Gas").get<pkg::DriveButton>()->pressedColor;
    pointer(0, Phase::Down, centre("Pedals/Gas"));
    EXPECT_EQ(at("Pedals/Gas").get<eng::Image>()->color, pressed);
    pointer(0, Phase::Up, centre("Pedals/Gas"));
    EXPECT_EQ(at("Pedals/Gas").get<eng::Image>()->color, rest);
}

TEST_F(Controls, AButtonHiddenMidPressLetsGo) {
    pointer(0, Phase::Down, centre("Pedals/Gas"));
    ASSERT_EQ(input().throttle(), 1);
    // Hiding the parent group must release the button immediately; no frame passes before the
    // check.
    at("Pedals").setActive(false);
    EXPECT_EQ(input().throttle(), 0) << "no stuck throttle";
    // The finger lifts while the pedal is hidden, and showing the pedal again must not bring the
    // old press back.
    pointer(0, Phase::Up, centre("Pedals/Gas"));
    at("Pedals").setActive(true);
    kit.frames(1);
    EXPECT_EQ(input().throttle(), 0);
    EXPECT_FALSE(at("Pedals/Gas").get<pkg::DriveButton>()->held());
}

// Here the arrow is hidden by the change of mode, and the finger lifts before the arrows return.
TEST_F(Controls, AnArrowHeldThroughAModeSwitchDoesNotSteerWhenTheModeComesBack) {
    pointer(0, Phase::Down, centre("Arrows/Left"));
    ASSERT_EQ(input().steer(), -1);
    pkg::ControlSettings::setMobileControl(MobileControl::Tilt);
    kit.frames(1);
    pointer(0, Phase::Up, centre("Arrows/Left"));
    pkg::ControlSettings::setMobileControl(MobileControl::TouchButtons);
    kit.frames(1);
    EXPECT_EQ(input().steer(), 0);
}

TEST_F(Controls, AFingerSlidingOffAButtonLetsGoAndSlidingBackPressesAgain) {
    const Vec2 gas = centre("Pedals/Gas");
    pointer(0, Phase::Down, gas);
    // Moves the same finger 400 units up, clear of the pedal, without lifting it.
    pointer(0, Phase::Move, gas + Vec2(0, -400));
    EXPECT_EQ(input().throttle(), 0);
    pointer(0, Phase::Move, gas);
    EXPECT_EQ(input().throttle(), 1);
    pointer(0, Phase::Up, gas);
    EXPECT_EQ(input().throttle(), 0);
}

TEST_F(Controls, TwoFingersDriveTogetherAndLiftOneAtATime) {
    pointer(1, Phase::Down, centre("Pedals/Gas"));
    pointer(2, Phase::Down, centre("Arrows/Right"));
    EXPECT_EQ(input().throttle(), 1);
    EXPECT_EQ(input().steer(), 1);

    pointer(3, Phase::Down, centre("Pedals/Gas"));  // a second finger on the held pedal
    pointer(3, Phase::Up, centre("Pedals/Gas"));
    EXPECT_EQ(input().throttle(), 1) << "only the finger that pressed it lets it go";

    pointer(4, Phase::Down, centre("Arrows/Left"));
    // The arrows add up, -1 + 1 = 0, so lifting the left one brings the right one back without a
    // new press.
    EXPECT_EQ(input().steer(), 0) << "both arrows held cancel";
    pointer(4, Phase::Up, centre("Arrows/Left"));
    EXPECT_EQ(input().steer(), 1);

    pointer(1, Phase::Up, centre("Pedals/Gas"));
    EXPECT_EQ(input().throttle(), 0);
    EXPECT_EQ(input().steer(), 1);
    pointer(2, Phase::Up, centre("Arrows/Right"));
    EXPECT_EQ(input().steer(), 0);
}

TEST_F(Wheel, GasHeldWhileAnotherFingerSteers) {
    pointer(1, Phase::Down, centre("Pedals/Gas"));
    pointer(2, Phase::Down, onRim(0));
    turn(2, 0, 90);
    EXPECT_EQ(input().throttle(), 1);
    EXPECT_NEAR(input().steer(), 0.2f, 0.002f);

    pointer(2, Phase::Up, onRim(90));
    // Long enough for the spring to bring the wheel to exactly 0.
    seconds(0.5f);
    EXPECT_EQ(input().steer(), 0);
    EXPECT_EQ(input().throttle(), 1) << "lifting the steering finger keeps the gas";

    // The steering finger is down again before the gas finger lifts, so this release happens while
    // both are held.
    pointer(2, Phase::Down, onRim(0));
    pointer(1, Phase::Up, centre("Pedals/Gas"));
    turn(2, 0, -90);
    EXPECT_EQ(input().throttle(), 0);
    EXPECT_NEAR(input().steer(), -0.2f, 0.002f) << "lifting the gas finger keeps the wheel";
}

TEST_F(Controls, EachModeShowsItsOwnGroupAndThePedalsAlways) {
    struct Case {
        MobileControl mode;
        bool wheel, arrows, tilt;
    };
    // The wheel mode is listed twice so that returning to a group that was hidden is covered as
    // well.
    const Case cases[] = {
        {MobileControl::SteeringWheel, true, false, false},
        {MobileControl::TouchButtons, false, true, false},
        {MobileControl::Tilt, false, false, true},
        {MobileControl::SteeringWheel, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        pkg::ControlSettings::setMobileControl(c.mode);
        kit.frames(1);
        EXPECT_EQ(at("Wheel").activeInHierarchy(), c.wheel);
        EXPECT_EQ(at("Arrows").activeInHierarchy(), c.arrows);
        EXPECT_EQ(at("Tilt").activeInHierarchy(), c.tilt);
        EXPECT_TRUE(at("Pedals").activeInHierarchy());
    }
}

TEST_F(Controls, AButtonOfAnUnknownChannelSaysSoAndDrivesNothing) {
    // Capturing starts before the button exists, so its diagnostic is caught whenever it is
    // logged.
    eng::LogCapture log;
    Object& b = kit.scene().createObject("Odd", &at("Pedals"));
    auto& w = b.add<eng::Widget>();
    w.size = {300, 300};
    b.add<eng::Image>();
    auto& button = b.add<pkg::DriveButton>();
    // The input is a real one, which leaves the channel name as the only thing wrong with this
    // button.
    button.input = &input();
    button.channel = "horn";
    kit.frames(1);
    EXPECT_TRUE(log.contains("'horn'"));
    pointer(0, Phase::Down, centre("Pedals/Odd"));
    // The press itself still registers; it just reaches no channel.
    EXPECT_TRUE(button.held());
    EXPECT_EQ(input().throttle() + input().brake() + std::fabs(input().steer()), 0);
    EXPECT_FALSE(input().handbrake());
}

class Tilt : public Controls {
protected:
    Tilt() : Controls(MobileControl::Tilt) {}
    pkg::TiltSteer& tilt() { return *at("Tilt").get<pkg::TiltSteer>(); }
};

TEST_F(Tilt, OnADesktopTheKeysLeanTheDeviceAndItLevelsOutWhenLetGo) {
    eng::Input& in = kit.engine().input();
    in.press("e");
    seconds(0.1f);
    EXPECT_GT(input().steer(), 0.2f);
    // After 6 frames the lean must be partial, which rules out a key that jumps straight to full
    // steer.
    EXPECT_LT(input().steer(), 0.5f) << "leans gradually, like a turned phone";
    seconds(1);
    EXPECT_EQ(input().steer(), 1);
    EXPECT_NEAR(at("Tilt/Hint/Phone").get<eng::Widget>()->rotation, tilt().indicatorAngle, 1e-3f);
    in.release("e");
    in.press("q");
    // One second must be enough to swing from full right to full left.
    seconds(1);
    EXPECT_EQ(input().steer(), -1);
    in.release("q");
    seconds(1);
    EXPECT_EQ(input().steer(), 0);
}

TEST_F(Tilt, ADeviceThatMeasuresTiltWinsOverTheKeys) {
    eng::Input& in = kit.engine().input();
    // The key leans left and the axis right, so the sign of the steer shows which one won.
    in.press("q");
    in.setAxis("tilt", 0.4f);
    seconds(0.5f);
    EXPECT_NEAR(input().steer(), 0.4f, 1e-5f);
    EXPECT_NEAR(tilt().tilt(), 0.4f, 1e-5f);
}

TEST_F(Tilt, TheEmulatedTiltCountsOnlyInTheTiltMode) {
    kit.engine().input().press("e");
    seconds(1);
    ASSERT_EQ(input().steer(), 1);
    pkg::ControlSettings::setMobileControl(MobileControl::TouchButtons);
    kit.frames(1);
    // The key is still down here, yet its lean must not reach the steer in another mode.
    EXPECT_EQ(input().steer(), 0);
    kit.engine().input().release("e");
    pkg::ControlSettings::setMobileControl(MobileControl::Tilt);
    // Levelling out is gradual, so a lean kept from before could not reach 0 in this single frame.
    kit.frames(1);
    EXPECT_EQ(input().steer(), 0) << "the hidden control forgot its lean";
}

}  // namespace
