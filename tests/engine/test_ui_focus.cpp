// Keys in the UI: the focus walk among buttons, pressing the focused one, and shortcut keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/Focus.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Object;
using eng::Rect;
using eng::Vec2;

// 200 x 100 rectangles by the centre's column and row on a 300 x 200 grid.
Rect cell(float column, float row) { return {{column * 300 - 100, row * 200 - 50}, {200, 100}}; }

// One walk over `rects`. `from` and `expected` are indices into that list, and a case where no
// step is possible expects `from` back. Rows grow downwards, so {0, 1} means down and {0, -1} up.
struct StepCase {
    const char* name;
    std::vector<Rect> rects;
    int from;
    Vec2 direction;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// StepCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class FocusStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FocusStepTest, MovesToTheNearestRectThatWay) {
    const StepCase& c = GetParam();
    EXPECT_EQ(eng::focusStep(c.rects, c.from, c.direction), c.expected);
}

// Numbered row by row: 0 and 1 are the top row, 2 and 3 the bottom one. The indices in the cases
// below depend on this order.
const std::vector<Rect> kGrid = {cell(0, 0), cell(1, 0), cell(0, 1), cell(1, 1)};
const std::vector<Rect> kColumn = {cell(0, 0), cell(0, 1), cell(0, 2)};

// Centres are 300 apart across and 200 apart down. In the aligned case, rect 1 is centred at (300,
// 200) and rect 2 at (0, 400): going down from (0, 0) must give 2, although 1 is nearer. The wide
// button covers x from -100 to 400, so it lies below both columns even though its centre, 150, is
// in neither. The bad start is index 7 in a list of four, and it comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Walk, FocusStepTest,
    ::testing::Values(
        StepCase{"RightInARow", kGrid, 0, {1, 0}, 1},
        StepCase{"DownInAColumn", kGrid, 1, {0, 1}, 3},
        StepCase{"UpFromTheBottomRow", kGrid, 2, {0, -1}, 0},
        StepCase{"LeftFromTheBottomRight", kGrid, 3, {-1, 0}, 2},
        StepCase{"NothingThatWayStays", kGrid, 1, {1, 0}, 1},
        StepCase{"NothingAboveTheTopStays", kColumn, 0, {0, -1}, 0},
        StepCase{"TheNextInAColumnNotTheLast", kColumn, 0, {0, 1}, 1},
        // Straight below but further beats the near one off to the side.
        StepCase{"AlignedBeatsANearDiagonal", {cell(0, 0), cell(1, 1), cell(0, 2)}, 0, {0, 1}, 2},
        // A wide button spanning two columns is reached from either column.
        StepCase{"AWideButtonBelowTwo", {cell(0, 0), cell(1, 0), {{-100, 350}, {500, 100}}}, 1, {0, 1}, 2},
        StepCase{"ABadStartStays", kGrid, 7, {1, 0}, 7}));

// Builds small menus in an empty scene, plays keys through whole engine frames, and checks which
// button has the focus and which clicks were logged.
class FocusKeysTest : public ::testing::Test {
protected:
    FocusKeysTest() : scene(kit.emptyScene()) {}

    // The anchors run from corner to corner with no extra size, so the panel fills its parent. The
    // overlay test needs that to cover a button far from the centre.
    Object& panel(const std::string& name) {
        Object& o = scene.createObject(name);
        auto& w = o.add<eng::Widget>();
        w.anchorMin = {0, 0};
        w.anchorMax = {1, 1};
        w.size = {0, 0};
        o.add<eng::FocusGroup>();
        return o;
    }
    // A button at `position` from the screen centre that logs its clicks.
    Object& button(const std::string& name, Vec2 position, Object* parent) {
        Object& o = scene.createObject(name, parent);
        auto& w = o.add<eng::Widget>();
        w.position = position;
        w.size = {200, 100};
        o.add<eng::Image>();
        // The listener outlives this call, so it keeps its own copy of `name` rather than a
        // reference to the parameter.
        o.add<eng::Button>().onClick.listeners.push_back([this, name] { clicks.push_back(name); });
        return o;
    }
    // One frame sees the key down and another sees it released, so calling this twice with one
    // name makes two separate presses. A click wrongly repeated on the second frame would show in
    // `clicks`.
    void key(const std::string& name) {
        eng::Input& in = kit.engine().input();
        in.press(name);
        kit.engine().frame(0);
        in.release(name);
        kit.engine().frame(0);
    }
    Object* focused() { return kit.engine().ui().focused(scene); }

    // Must stay above `scene`: members are initialised in the order they are declared, and `scene`
    // is taken from `kit`.
    testkit::TestEngine kit;
    eng::Scene& scene;
    std::vector<std::string> clicks;
};

TEST_F(FocusKeysTest, ArrowsAndTheDpadWalkAndEnterOrAPress) {
    Object& menu = panel("Menu");
    Object& play = button("Play", {0, -150}, &menu);
    Object& garage = button("Garage", {0, 0}, &menu);
    Object& quit = button("Quit", {0, 150}, &menu);

    EXPECT_EQ(focused(), nullptr);
    key("enter");  // nothing focused yet: nothing pressed
    EXPECT_TRUE(clicks.empty());
    key("down");  // the first step only shows the focus
    EXPECT_EQ(focused(), &play);
    key("down");
    EXPECT_EQ(focused(), &garage);
    key("pad_dpad_down");
    EXPECT_EQ(focused(), &quit);
    // Quit is the lowest button, and the walk stops there instead of wrapping round to Play.
    key("down");
    EXPECT_EQ(focused(), &quit);
    key("pad_dpad_up");
    EXPECT_EQ(focused(), &garage);
    key("enter");
    key("pad_a");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Garage", "Garage"}));
}

TEST_F(FocusKeysTest, HiddenAndInactiveButtonsAreSkipped) {
    Object& menu = panel("Menu");
    Object& top = button("Top", {0, -200}, &menu);
    // Two ways of being out of the walk: this object is inactive, while the next one is active but
    // its button is not interactable. One step down must pass both, from y -200 to 100.
    button("Hidden", {0, -100}, &menu).setActive(false);
    button("Disabled", {0, 0}, &menu).get<eng::Button>()->interactable = false;
    Object& bottom = button("Bottom", {0, 100}, &menu);

    key("down");
    EXPECT_EQ(focused(), &top);
    key("down");
    EXPECT_EQ(focused(), &bottom);

    // The focused button going away takes the focus with it; the next step starts afresh.
    bottom.setActive(false);
    kit.engine().frame(0);
    EXPECT_EQ(focused(), nullptr);
    key("enter");
    EXPECT_TRUE(clicks.empty());
    // Top is the only button left that is both active and interactable, so even a first step
    // upwards lands on it.
    key("up");
    EXPECT_EQ(focused(), &top);
}

TEST_F(FocusKeysTest, TheLastShownGroupHasTheKeysAndOnlyItsButtonsAreWalked) {
    Object& hud = panel("Hud");
    // This button and Outside sit level with Resume, one on each side, so a walk that ignored
    // groups would reach them with left or right.
    button("HudButton", {-600, 0}, &hud);
    Object& pause = panel("Pause");
    Object& resume = button("Resume", {0, 0}, &pause);
    button("Outside", {600, 0}, nullptr);  // in no group

    key("right");
    EXPECT_EQ(focused(), &resume);
    key("right");
    EXPECT_EQ(focused(), &resume);
    key("left");
    EXPECT_EQ(focused(), &resume);

    pause.setActive(false);
    // With Pause gone the keys go back to the Hud group. Nothing there is focused yet, so this
    // step only shows the focus.
    key("left");
    EXPECT_EQ(focused()->name(), "HudButton");
}

TEST_F(FocusKeysTest, TheFocusRingIsDrawnAroundTheFocusedButtonOnly) {
    Object& menu = panel("Menu");
    Object& play = button("Play", {0, 0}, &menu);
    std::vector<eng::UiItem> items;
    kit.engine().ui().buildItems(scene, items);
    // The item count with nothing focused. The items from this index on in the second list are
    // taken to be the ring, which relies on the ring being added last.
    const std::size_t plain = items.size();

    key("down");
    items.clear();
    kit.engine().ui().buildItems(scene, items);
    ASSERT_GT(items.size(), plain);
    const Rect r = play.get<eng::Widget>()->rect();
    for (std::size_t i = plain; i < items.size(); ++i) {
        const eng::UiItem& bar = items[i];
        // A bar is outside when it lies wholly beyond one of the four sides. Touching the edge
        // counts as outside, hence <= and >=.
        const bool outside = bar.position.x + bar.size.x <= r.min.x || bar.position.x >= r.min.x + r.size.x ||
                             bar.position.y + bar.size.y <= r.min.y || bar.position.y >= r.min.y + r.size.y;
        EXPECT_TRUE(outside) << "ring bar " << i - plain << " covers the button";
        EXPECT_EQ(bar.color, menu.get<eng::FocusGroup>()->ringColor);
    }
}

TEST_F(FocusKeysTest, AShortcutKeyClicksTheUncoveredButtonOnce) {
    Object& pauseButton = button("Pause", {1000, -600}, nullptr);
    pauseButton.get<eng::Button>()->keys = {"escape", "pad_start"};
    Object& overlay = panel("Overlay");
    // panel() adds no image of its own; this one gives the overlay something to cover the pause
    // button with.
    overlay.add<eng::Image>();
    Object& resume = button("Resume", {0, 0}, &overlay);
    resume.get<eng::Button>()->keys = {"escape", "pad_start"};
    overlay.setActive(false);

    key("escape");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Pause"}));
    overlay.setActive(true);  // the overlay covers the pause button: the key is the resume button's
    key("pad_start");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Pause", "Resume"}));
    // The overlay still covers the pause button, so the key must not fall through to it when
    // Resume cannot take it.
    resume.get<eng::Button>()->interactable = false;
    key("escape");
    EXPECT_EQ(clicks.size(), 2u);
    key("space");  // a key no button has
    EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
