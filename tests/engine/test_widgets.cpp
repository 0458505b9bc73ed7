// UI widgets, sound sources and animation clips: the models components drive.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/anim/Animation.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Object;
using eng::Vec2;

// Shared by the probes and the trigger listeners, so one list shows the order between them. It
// outlives a test, which is why the WidgetTest constructor clears it.
std::vector<std::string> g_log;

// Hears every pointer event on its object.
class PointerProbe : public eng::Component {
public:
    static void bind(eng::Binder<PointerProbe>& b) { b.handler("Clicked", &PointerProbe::Clicked); }
    void Clicked() { g_log.push_back(object().name() + " handler"); }
    void onPointerDown(const eng::PointerEvent&) override { g_log.push_back(object().name() + " down"); }
    void onPointerUp(const eng::PointerEvent&) override { g_log.push_back(object().name() + " up"); }
    void onPointerClick(const eng::PointerEvent&) override { g_log.push_back(object().name() + " click"); }
    void onBeginDrag(const eng::PointerEvent&) override { g_log.push_back(object().name() + " begin drag"); }
    // Logs the horizontal movement since the last event, cut to a whole number, not the distance
    // from the press.
    void onDrag(const eng::PointerEvent& e) override {
        g_log.push_back(object().name() + " drag " + std::to_string(int(e.delta.x)));
    }
};

// Handed to the test engine when the fixture builds it, so that PointerProbe is a registered type
// there.
void addTypes(eng::TypeRegistry& t) { t.add<PointerProbe>("PointerProbe"); }

::testing::AssertionResult sameRect(eng::Rect expected, eng::Rect actual) {
    // The corner and the size are compared separately, each within 0.001 reference pixels, since
    // layout goes through float arithmetic.
    if (glm::length(expected.min - actual.min) < 1e-3f && glm::length(expected.size - actual.size) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected min (" << expected.min.x << ", " << expected.min.y << ") size ("
                                         << expected.size.x << ", " << expected.size.y << "), actual min ("
                                         << actual.min.x << ", " << actual.min.y << ") size (" << actual.size.x << ", "
                                         << actual.size.y << ")";
}

// Each test gets a fresh engine with an empty scene. Pointer events go straight to the UiSystem in
// reference pixels, so presses, drags and clicks are checked without running a frame.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() : scene(kit.emptyScene()) { g_log.clear(); }
    // Leaves the anchors and the pivot at their defaults. The returned reference lets a caller
    // change them afterwards.
    eng::Widget& widget(Object& o, Vec2 position, Vec2 size) {
        auto& w = o.add<eng::Widget>();
        w.position = position;
        w.size = size;
        return w;
    }
    // A button-like target: a widget with an image, at `position` from the screen centre.
    Object& target(const std::string& name, Vec2 position, Object* parent = nullptr) {
        // The image is what makes the object a target for touches, and a target made later lies
        // over earlier ones.
        Object& o = scene.createObject(name, parent);
        widget(o, position, {200, 100});
        o.add<eng::Image>();
        return o;
    }
    // Taken from the laid-out rect and not from position, so it holds for any anchors, pivot or
    // parent.
    Vec2 centre(Object& o) {
        const eng::Rect r = o.get<eng::Widget>()->rect();
        return r.min + r.size * 0.5f;
    }
    // Pointer 0 goes down and up at one point with no move between, so no drag can begin.
    void tap(Vec2 at) {
        ui().pointer(scene, 0, eng::UiSystem::Phase::Down, at);
        ui().pointer(scene, 0, eng::UiSystem::Phase::Up, at);
    }
    eng::UiSystem& ui() { return kit.engine().ui(); }

    // Must stay declared above scene: members are initialised in this order, and scene is a
    // reference obtained from kit.
    testkit::TestEngine kit{addTypes};
    eng::Scene& scene;
};

// The rect's size is the parent's span between the anchors plus size. Its pivot point sits at the
// same fraction of that span, moved by position. For BottomRight the pivot lands on (2550, 1420),
// and taking off 200 x 50 gives (2350, 1370).
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    eng::Rect expected;
};

// GoogleTest finds this overload when it prints a parameter, so a failing case shows its name
// instead of raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class WidgetLayoutTest : public WidgetTest, public ::testing::WithParamInterface<LayoutCase> {};

// Layout in 2560 x 1440 reference pixels, y down.
TEST_P(WidgetLayoutTest, PlacesTheRectByAnchorsPivotAndOffset) {
    const LayoutCase& c = GetParam();
    auto& w = scene.createObject("OnScreen").add<eng::Widget>();
    w.anchorMin = c.anchorMin;
    w.anchorMax = c.anchorMax;
    w.pivot = c.pivot;
    w.position = c.position;
    w.size = c.size;
    EXPECT_TRUE(sameRect(c.expected, w.rect()));
}

TEST_F(WidgetTest, AnchorsWithinTheNearestParentWidget) {
    // A 1280 x 720 panel at (640, 360); between it and its widgets an object that is no widget.
    Object& panel = scene.createObject("Panel");
    auto& p = panel.add<eng::Widget>();
    p.anchorMin = p.anchorMax = p.pivot = {0, 0};
    p.position = {640, 360};
    p.size = {1280, 720};
    Object& group = scene.createObject("Group", &panel);

    auto& fill = scene.createObject("Fill", &group).add<eng::Widget>();
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    // With stretched anchors a negative size is an inset: 1280 - 20 = 1260 wide and 720 - 20 = 700
    // high, which leaves 10 on each side, hence (650, 370).
    fill.size = {-20, -20};
    EXPECT_TRUE(sameRect({{650, 370}, {1260, 700}}, fill.rect()));

    auto& corner = scene.createObject("Corner", &group).add<eng::Widget>();
    corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
    // The panel's lower right corner is (1920, 1080). Moved by -10 it is (1910, 1070), and with
    // the pivot at that corner the size comes off: (1810, 1020).
    corner.position = {-10, -10};
    corner.size = {100, 50};
    EXPECT_TRUE(sameRect({{1810, 1020}, {100, 50}}, corner.rect()));

    p.position = {0, 0};  // moving the panel moves what sits in it
    // No frame runs in between, so rect() has to follow the parent's current values. The panel's
    // corner is now (1280, 720), which gives 1280 - 10 - 100 = 1170.
    EXPECT_TRUE(sameRect({{1170, 660}, {100, 50}}, corner.rect()));
}

// The parent here is the whole screen, 2560 x 1440. The stretched rows show that size is added to
// the anchor span: -40 gives 2520, and 0 keeps the full 2560.
INSTANTIATE_TEST_SUITE_P(
    Layout, WidgetLayoutTest,
    ::testing::Values(
        LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {{1230, 670}, {100, 100}}},
        LayoutCase{"TopLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}, {{10, 20}, {200, 50}}},
        LayoutCase{"BottomRight", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 50}, {{2350, 1370}, {200, 50}}},
        LayoutCase{"StretchedWithInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {{20, 20}, {2520, 1400}}},
        LayoutCase{"StretchedAcrossTheTop", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}, {{0, 30}, {2560, 100}}},
        LayoutCase{"PivotAtTheCorner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {5, 5}, {100, 100}, {{1285, 725}, {100, 100}}}));

TEST_F(WidgetTest, AButtonClicksOnAPressAndReleaseOverIt) {
    Object& ok = target("Ok", {0, 0});
    auto& button = ok.add<eng::Button>();
    int heard = 0;
    button.onClick.listeners.push_back([&] { ++heard; });
    // The probe sits on the same object as the button, so the log also shows that the press, the
    // release and the click reach other components there.
    ok.add<PointerProbe>();
    Object& caption = scene.createObject("Caption", &ok);  // a label on the button passes touches on
    widget(caption, {0, 0}, {200, 100}).anchorMin = {0, 0};
    caption.add<eng::Image>();

    tap(centre(ok));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Ok down", "Ok up", "Ok click"}));
    // The caption has no button or probe, so this second click can only be counted if the touch
    // travels up to its parent.
    tap(centre(caption));
    EXPECT_EQ(heard, 2);

    // The scenario runner's way in: by object rather than by point.
    ui().pressDown(ok);
    EXPECT_TRUE(button.pressed());
    // The press alone does not click; the listener is called on the release.
    EXPECT_EQ(heard, 2);
    ui().pressUp(ok);
    EXPECT_FALSE(button.pressed());
    EXPECT_EQ(heard, 3);

    // A button that is not interactable stays silent even for a full tap, so the count remains 3.
    button.interactable = false;
    tap(centre(ok));
    EXPECT_EQ(heard, 3);
}

TEST_F(WidgetTest, NoClickWhenTheReleaseIsElsewhereOrTheTouchDrags) {
    Object& ok = target("Ok", {0, 0});
    int heard = 0;
    ok.add<eng::Button>().onClick.listeners.push_back([&] { ++heard; });
    target("Beside", {400, 0});

    ui().pointer(scene, 0, eng::UiSystem::Phase::Down, centre(ok));
    // The release lands on the neighbour, 400 to the right, so press and release have different
    // targets and neither makes a click.
    ui().pointer(scene, 0, eng::UiSystem::Phase::Up, centre(ok) + Vec2(400, 0));
    EXPECT_EQ(heard, 0);

    ui().pointer(scene, 0, eng::UiSystem::Phase::Down, centre(ok));
    // Moving 30 away turns the touch into a drag, and coming back before the release does not turn
    // it into a tap again.
    ui().pointer(scene, 0, eng::UiSystem::Phase::Move, centre(ok) + Vec2(30, 0));
    ui().pointer(scene, 0, eng::UiSystem::Phase::Move, centre(ok));
    ui().pointer(scene, 0, eng::UiSystem::Phase::Up, centre(ok));
    EXPECT_EQ(heard, 0);

    // A small wobble is still a tap.
    ui().pointer(scene, 0, eng::UiSystem::Phase::Down, centre(ok));
    // This is about 3.6 units of movement, still a tap, while the 20 units in the drag test below
    // begin a drag. A drag threshold has to stay between the two.
    ui().pointer(scene, 0, eng::UiSystem::Phase::Move, centre(ok) + Vec2(3, 2));
    ui().pointer(scene, 0, eng::UiSystem::Phase::Up, centre(ok) + Vec2(3, 2));
    EXPECT_EQ(heard, 1);
}

TEST_F(WidgetTest, TouchesGoToTheTopmostShownTarget) {
    Object& below = target("Below", {0, 0});
    below.add<PointerProbe>();
    Object& above = target("Above", {50, 0});
    above.add<PointerProbe>();
    // Below reaches 100 to each side of its centre, and Above, shifted by 50, covers -50 to 150
    // from there. At 60 the point is inside both.
    const Vec2 overlap = centre(below) + Vec2(60, 0);

    EXPECT_EQ(ui().hit(scene, overlap), &above);  // drawn later, so on top
    above.get<eng::Image>()->raycastTarget = false;
    EXPECT_EQ(ui().hit(scene, overlap), &below);
    // Turned back on before the object is hidden, so that the next check rests on the hiding
    // alone.
    above.get<eng::Image>()->raycastTarget = true;
    above.setActive(false);
    EXPECT_EQ(ui().hit(scene, overlap), &below);
    below.setActive(false);
    EXPECT_EQ(ui().hit(scene, overlap), nullptr);
    // A touch that hits nothing must pass without any event.
    tap(overlap);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(WidgetTest, DragsReachEventTriggersInOrder) {
    Object& pad = target("Pad", {0, 0});
    pad.add<PointerProbe>();
    auto& trigger = pad.add<eng::EventTrigger>();
    for (auto* e : {&trigger.press, &trigger.dragBegin, &trigger.dragMove, &trigger.release, &trigger.click}) {
        // The pointer e is captured by value because it changes on every turn of the loop. Each
        // listener then tells its event by comparing addresses with the trigger's members.
        e->listeners.push_back([e, &trigger] {
            g_log.push_back(e == &trigger.press       ? "trigger press"
                            : e == &trigger.dragBegin ? "trigger begin"
                            : e == &trigger.dragMove  ? "trigger drag"
                            : e == &trigger.release   ? "trigger release"
                                                      : "trigger click");
        });
    }
    ui().pointer(scene, 0, eng::UiSystem::Phase::Down, centre(pad));
    ui().pointer(scene, 0, eng::UiSystem::Phase::Move, centre(pad) + Vec2(20, 0));
    ui().pointer(scene, 0, eng::UiSystem::Phase::Move, centre(pad) + Vec2(50, 0));
    ui().pointer(scene, 0, eng::UiSystem::Phase::Up, centre(pad) + Vec2(50, 0));
    // The first move both begins the drag and reports it. Offsets 20 and 50 from the press arrive
    // as steps of 20 and 30, the probe hears each event before the trigger, and a drag ends
    // without a click.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Pad down", "trigger press", "Pad begin drag", "trigger begin",
                                               "Pad drag 20", "trigger drag", "Pad drag 30", "trigger drag", "Pad up",
                                               "trigger release"}));

    g_log.clear();
    // Plays a whole gesture on an object: press, one move by the given offset, and release. The
    // events come in the same order as with single pointer calls.
    ui().drag(pad, {-70, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"Pad down", "trigger press", "Pad begin drag", "trigger begin",
                                               "Pad drag -70", "trigger drag", "Pad up", "trigger release"}));
}

TEST_F(WidgetTest, ASliderTellsItsListenersExactlyWhenTheValueChanges) {
    Object& o = target("Volume", {0, 0});
    auto& slider = o.add<eng::Slider>();
    std::vector<float> heard;
    // Records what the slider reports at the time of the call, which shows that the value is
    // stored before the listeners run.
    slider.onValueChanged.listeners.push_back([&] { heard.push_back(slider.value()); });

    struct Step {
        float set, value;
        bool heard;
    };
    // The steps build on each other, so their order matters. Setting 2 is clamped to 1 and
    // reported, while 5 is clamped to the same 1 and stays silent. NaN is ignored and leaves 0.25.
    const Step steps[] = {{0, 0, false},   {0.5f, 0.5f, true}, {0.5f, 0.5f, false}, {2, 1, true},
                          {5, 1, false},   {-1, 0, true},      {-3, 0, false},      {0.25f, 0.25f, true},
                          {std::numeric_limits<float>::quiet_NaN(), 0.25f, false}};
    for (const Step& s : steps) {
        const std::size_t before = heard.size();
        slider.setValue(s.set);
        EXPECT_FLOAT_EQ(slider.value(), s.value) << "set " << s.set;
        EXPECT_EQ(heard.size(), before + (s.heard ? 1 : 0)) << "set " << s.set;
        if (s.heard) {
            EXPECT_FLOAT_EQ(heard.back(), s.value);  // listeners see the new value
        }
    }

    slider.maxValue = 10;
    slider.wholeNumbers = true;
    heard.clear();
    // Rounding comes before the comparison with the old value: 3.4 becomes 3 and is reported, 3.2
    // is 3 again, 3.6 becomes 4 and is reported, 4.1 is 4 again.
    for (float v : {3.4f, 3.2f, 3.6f, 4.1f}) slider.setValue(v);
    EXPECT_EQ(heard, (std::vector<float>{3, 4}));
}

TEST_F(WidgetTest, ASliderFollowsThePointerAcrossItsTrack) {
    Object& o = target("Volume", {0, 0});
    auto& slider = o.add<eng::Slider>();
    slider.minValue = 10;
    slider.maxValue = 20;
    int heard = 0;
    slider.onValueChanged.listeners.push_back([&] { ++heard; });
    const eng::Rect r = o.get<eng::Widget>()->rect();
    const float y = r.min.y + r.size.y / 2;

    // The press alone already moves the value: a quarter of the way from 10 to 20 is 12.5.
    ui().pointer(scene, 0, eng::UiSystem::Phase::Down, {r.min.x + r.size.x * 0.25f, y});
    EXPECT_FLOAT_EQ(slider.value(), 12.5f);
    ui().pointer(scene, 0, eng::UiSystem::Phase::Move, {r.min.x + r.size.x * 0.75f, y});
    EXPECT_FLOAT_EQ(slider.value(), 17.5f);
    // The slider keeps the pointer after it has left the track, and the value stops at maxValue.
    ui().pointer(scene, 0, eng::UiSystem::Phase::Move, {r.min.x + r.size.x * 3, y});  // past the end
    EXPECT_FLOAT_EQ(slider.value(), 20);
    ui().pointer(scene, 0, eng::UiSystem::Phase::Up, {r.min.x + r.size.x * 3, y});
    // One report for the press and one for each of the two moves; the release changes nothing.
    EXPECT_EQ(heard, 3);
}

// The limit counts characters, not bytes, and 0 means no limit. Three of "ğüşiö" are "ğüş", which
// is six bytes.
struct LimitCase {
    int limit;
    std::string typed, kept;
};

TEST_F(WidgetTest, AnInputFieldKeepsWholeCharactersWithinItsLimit) {
    // Literals such as "a\x80" "b" are split because b is a hex digit and would be read as part of
    // the escape.
    const LimitCase cases[] = {
        {3, "abcdef", "abc"},
        {3, "ğüşiö", "ğüş"},               // two bytes each
        {2, "a\xF0\x9F\x98\x80" "b", "a\xF0\x9F\x98\x80"},  // four bytes, kept whole
        {1, "\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC"},      // three bytes
        {0, std::string(5000, 'x'), std::string(5000, 'x')},  // no limit
        {8, "ab\xC3", "ab"},               // a character cut short at the end is dropped
        {8, "a\x80" "b\xFF" "c", "abc"},   // stray bytes are dropped
        {4, "", ""},
    };
    Object& o = target("Plate", {0, 0});
    auto& field = o.add<eng::InputField>();
    for (const LimitCase& c : cases) {
        field.characterLimit = c.limit;
        // One field serves all the cases, so type() has to replace the old text and not add to it.
        field.type(c.typed);
        EXPECT_EQ(field.text, c.kept) << "limit " << c.limit << " typing " << c.typed.substr(0, 20);
    }
}

TEST_F(WidgetTest, AnInputFieldReportsChangesAndTheEndOfEditing) {
    Object& o = target("Plate", {0, 0});
    auto& field = o.add<eng::InputField>();
    field.characterLimit = 5;
    int changed = 0, ended = 0;
    field.onValueChanged.listeners.push_back([&] { ++changed; });
    field.onEndEdit.listeners.push_back([&] { ++ended; });

    tap(centre(o));
    EXPECT_TRUE(field.focused());
    ui().typeText(scene, "34 ");
    // Three of the five places are taken, so "ABÇ" is cut to "AB". Listeners are told once for
    // each call that changes the text, not once for each character.
    ui().typeText(scene, "ABÇ");  // only two more fit
    EXPECT_EQ(field.text, "34 AB");
    EXPECT_EQ(changed, 2);
    ui().typeText(scene, "Z");  // full: nothing changes, so nobody is told
    EXPECT_EQ(changed, 2);

    // Unlike typeText, which adds to the focused field, type() sets the whole text and finishes
    // the edit.
    field.type("34 AB");  // the same text again: no change, but editing ends
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(field.focused());
    ui().typeText(scene, "x");  // nothing has focus now
    EXPECT_EQ(field.text, "34 AB");
    // This works without focus too, and counts as one change and one finished edit.
    field.type("06");
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(ended, 2);
}

// The UI items are written over last frame's to keep their texts' storage: whatever a frame shows
// fewer or more of, its items must read exactly as if built afresh.
TEST_F(WidgetTest, ItemsWrittenOverLastFramesReadAsIfBuiltAfresh) {
    // An image with a corner radius, a caption and a part-filled slider use different fields. A
    // radius of 12 or a fill of 0.4 left over from another item would therefore show up in the
    // comparison.
    Object& lamp = target("Lamp", {-300, 0});
    lamp.get<eng::Image>()->image = "lamp_icon_with_a_long_name";
    lamp.get<eng::Image>()->cornerRadius = 12;
    Object& caption = scene.createObject("Caption");
    widget(caption, {0, 200}, {600, 80});
    auto& label = caption.add<eng::Label>();
    Object& volume = target("Volume", {300, 0});
    volume.add<eng::Slider>().setValue(0.4f);
    // Writes each item as one line of text, so that a failure shows readable fields. Of the colour
    // only the red part is compared.
    const auto describe = [](const std::vector<eng::UiItem>& items) {
        std::vector<std::string> lines;
        for (const eng::UiItem& i : items)
            lines.push_back(std::to_string(int(i.kind)) + " " + std::to_string(i.position.x) + "," +
                            std::to_string(i.position.y) + " " + std::to_string(i.size.x) + "x" +
                            std::to_string(i.size.y) + " fill " + std::to_string(i.fill) + " radius " +
                            std::to_string(i.cornerRadius) + " colour " + std::to_string(i.color.r) + " '" +
                            i.image + "' '" + i.text + "' " + std::to_string(i.fontSize));
        return lines;
    };
    struct Step {
        const char* name;
        bool lampShown, volumeShown;
        const char* caption;
        const char* guiLabel;  // none when empty
    };
    // Hiding the lamp or the slider changes how many items there are and which place each one
    // takes, so items are written over others of a different kind. The captions shrink and grow to
    // show leftover text.
    const Step steps[] = {
        {"everything", true, true, "Pursuit: stop the van before the bridge", "16.7 ms (60 fps)"},
        {"the lamp blinks off", false, true, "Pursuit: stop the van before the bridge", "16.7 ms (60 fps)"},
        {"and on, with a new caption", true, true, "Short", "16.9 ms (59 fps)"},
        {"the slider goes", true, false, "Pursuit: stop the van before the bridge", ""},
        {"everything again", true, true, "A caption longer than any the items held before it", "17.0 ms (58 fps)"},
    };
    // Lives through all the steps and so carries the last frame's items, while fresh starts empty
    // in each step.
    std::vector<eng::UiItem> kept;
    for (const Step& step : steps) {
        lamp.setActive(step.lampShown);
        volume.setActive(step.volumeShown);
        label.text = step.caption;
        // Drops the last step's label, so a step with an empty guiLabel shows none.
        ui().gui().clear();
        if (*step.guiLabel) ui().gui().label({10, 10}, {400, 40}, step.guiLabel, 30);
        ui().buildItems(scene, kept);
        std::vector<eng::UiItem> fresh;
        // The second build must see the same GUI labels as the first, so building may not use them
        // up.
        ui().buildItems(scene, fresh);
        EXPECT_EQ(describe(kept), describe(fresh)) << step.name;
    }
}

// Remembers what reached the speakers.
class FakeDevice : public eng::AudioDevice {
public:
    // The volume is logged in percent and cut, not rounded, so the tests use fractions that binary
    // holds exactly, such as 0.5 and 0.25.
    eng::VoiceId play(const eng::SoundClip& clip, float volume, bool loop) override {
        log.push_back("play " + clip.name + (loop ? " loop" : "") + " at " + std::to_string(int(volume * 100)));
        samplesPlayed = clip.samples.size();
        // Voices are numbered from 1 in the order they start, which is how "stop 2" in a log names
        // the second sound played.
        return ++last;
    }
    void stop(eng::VoiceId v) override { log.push_back("stop " + std::to_string(v)); }
    void setVolume(eng::VoiceId v, float volume) override {
        log.push_back("volume " + std::to_string(v) + " " + std::to_string(int(volume * 100)));
    }
    void setPitch(eng::VoiceId v, float pitch) override {
        log.push_back("pitch " + std::to_string(v) + " " + std::to_string(int(pitch * 100)));
    }
    void setMasterVolume(float v) override { master = v; }
    std::vector<std::string> log;
    eng::VoiceId last = 0;
    // Starts below any real volume, so a test can tell that one was set.
    float master = -1;
    std::size_t samplesPlayed = 0;  // of the last clip played
};

class SoundTest : public WidgetTest {
protected:
    SoundTest() {
        auto d = std::make_unique<FakeDevice>();
        // The plain pointer is taken before the move, since d is empty afterwards. The engine owns
        // the device, and the tests only look into it.
        device = d.get();
        kit.engine().audio().setDevice(std::move(d), 1);
        // The bell lasts half a second, the length that the frame counts in the tests below are
        // measured against.
        clip = &kit.addSound("bell", 0.5f);
    }
    eng::SoundSource& source(Object& o) {
        auto& s = o.add<eng::SoundSource>();
        s.clip = clip;
        return s;
    }
    FakeDevice* device = nullptr;
    const eng::SoundClip* clip = nullptr;
};

TEST_F(SoundTest, AOneShotStopsPlayingAfterItsLengthALoopGoesOn) {
    auto& once = source(scene.createObject("Once"));
    auto& loop = source(scene.createObject("Loop"));
    loop.loop = true;
    once.play();
    loop.play();
    EXPECT_TRUE(once.isPlaying());
    // 0.4 s have passed, less than the bell's 0.5. The two frames after the time scale drops to 0
    // bring it to 0.6, and the one-shot ends.
    kit.frames(4, 0.1f);
    EXPECT_TRUE(once.isPlaying());
    kit.engine().setTimeScale(0);  // a sound keeps time with the listener, not the game
    kit.frames(2, 0.1f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(loop.isPlaying());
    kit.frames(100, 0.1f);
    EXPECT_TRUE(loop.isPlaying());
    loop.stop();
    EXPECT_FALSE(loop.isPlaying());
    // There is no "stop 1": the one-shot ran out by itself, and only the loop was stopped by a
    // call.
    EXPECT_EQ(device->log, (std::vector<std::string>{"play bell at 100", "play bell loop at 100", "stop 2"}));

    once.play();  // playing again starts from the beginning
    // 0.3 s is within the bell's length, so the clock must have started again from zero.
    kit.frames(3, 0.1f);
    EXPECT_TRUE(once.isPlaying());
}

// A clip whose samples wait for its first play reaches the speakers with them, played or shot.
TEST_F(SoundTest, AClipLeftForItsFirstPlayIsHeardWhole) {
    kit.engine().sounds().loadDirectory(kit.contentDir() + "/sounds", {}, eng::SoundData::OnFirstPlay);
    // clip was obtained before this load, so loading has to update the existing clip in place and
    // keep its address.
    ASSERT_TRUE(clip->samples.empty());
    source(scene.createObject("Bell")).play();
    EXPECT_EQ(device->samplesPlayed, 4000u);

    kit.addSound("chime", 0.25f);
    // Loaded again so that the chime, added after the first load, also waits for its first play.
    // At a quarter of a second it has half the bell's samples.
    kit.engine().sounds().loadDirectory(kit.contentDir() + "/sounds", {}, eng::SoundData::OnFirstPlay);
    source(scene.createObject("Tower")).playOneShot(kit.engine().sound("chime"));
    EXPECT_EQ(device->samplesPlayed, 2000u);
}

TEST_F(SoundTest, VolumeReachesThePlayingVoice) {
    auto& s = source(scene.createObject("Radio"));
    // Set before playing, the volume goes along with the play call and makes no entry of its own.
    // Set during playback, it is sent to voice 1.
    s.setVolume(0.5f);
    s.play();
    s.setVolume(0.25f);
    EXPECT_FLOAT_EQ(s.volume(), 0.25f);
    EXPECT_EQ(device->log, (std::vector<std::string>{"play bell at 50", "volume 1 25"}));

    kit.engine().setVolume(0.3f);  // the global volume goes to the whole output
    EXPECT_FLOAT_EQ(device->master, 0.3f);
}

// The engine drone's pitch: kept by the source, so that a voice started later takes it too.
TEST_F(SoundTest, PitchReachesThePlayingVoiceAndOneStartedLater) {
    auto& s = source(scene.createObject("Motor"));
    s.loop = true;
    s.setPitch(1.5f);
    EXPECT_TRUE(device->log.empty()) << "nothing plays yet";
    s.play();
    s.setPitch(0.5f);
    EXPECT_FLOAT_EQ(s.pitch(), 0.5f);
    s.stop();
    // Set while nothing plays, so nothing is sent. The next play logs no pitch either, because a
    // pitch of 1 is the normal one.
    s.setPitch(1);
    s.play();
    EXPECT_EQ(device->log, (std::vector<std::string>{"play bell loop at 100", "pitch 1 150", "pitch 1 50", "stop 1",
                                                     "play bell loop at 100"}));
}

TEST_F(SoundTest, OnlyAShownSourcePlaysAndHidingItStopsIt) {
    Object& o = scene.createObject("Siren");
    auto& s = source(o);
    o.setActive(false);
    // Playing on a hidden object does nothing, and further down hiding it ends a voice that is
    // already running.
    s.play();
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    s.play();
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.clip = nullptr;
    o.setActive(true);
    s.play();  // nothing to play
    EXPECT_FALSE(s.isPlaying());

    Object& hidden = scene.createObject("Chime");
    // Hidden before the source is added, so playOnAwake is set before the object is first shown.
    // Showing it then starts the sound without a frame.
    hidden.setActive(false);
    auto& chime = source(hidden);
    chime.playOnAwake = true;
    EXPECT_FALSE(chime.isPlaying());
    hidden.setActive(true);
    EXPECT_TRUE(chime.isPlaying());
}

class AnimationTest : public WidgetTest {
protected:
    // Slides the widget from -500 to 0, moves the child from 0 to 10 and shows the flash half way.
    eng::AnimationClip& slideIn(bool loop) {
        using P = eng::AnimationTrack::Property;
        // Only a local draft: the assets return the clip they keep, and that one is what the
        // Animation points to after this method ends.
        eng::AnimationClip clip;
        clip.name = loop ? "Loop" : "SlideIn";
        clip.loop = loop;
        clip.length = 1;
        // A track names its target by a path from the animated object, with the empty path meaning
        // the object itself. Each key is a time and four numbers, of which these tracks use the
        // first.
        clip.tracks.push_back({"", P::WidgetPosition, {{0, {-500, 0, 0, 0}}, {1, {0, 0, 0, 0}}}});
        clip.tracks.push_back({"Child", P::Position, {{0, {0, 0, 0, 0}}, {1, {10, 0, 0, 0}}}});
        clip.tracks.push_back({"Flash", P::Active, {{0, {0, 0, 0, 0}}, {0.5f, {1, 0, 0, 0}}}});
        return kit.engine().assets().addAnimation(clip);
    }
    // The children must be called Child and Flash, because the clip's tracks find them by these
    // names.
    eng::Animation& animated(eng::AnimationClip& clip) {
        Object& panel = scene.createObject("Panel");
        widget(panel, {0, 0}, {100, 100});
        scene.createObject("Child", &panel);
        scene.createObject("Flash", &panel);
        auto& a = panel.add<eng::Animation>();
        a.clip = &clip;
        a.playAutomatically = true;
        return a;
    }
    float widgetX() { return scene.find("Panel")->get<eng::Widget>()->position.x; }
    float childX() { return scene.find("Panel/Child")->localPosition().x; }
    bool flashShown() { return scene.find("Panel/Flash")->activeSelf(); }
};

TEST_F(AnimationTest, TracksFollowScaledTime) {
    eng::Animation& a = animated(slideIn(false));
    // A frame of zero length lets the set-up run while the clip stays at its first keys.
    kit.frames(1, 0);  // set-up starts the clip
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FLOAT_EQ(widgetX(), -500);
    EXPECT_FALSE(flashShown());

    // After 0.4 s of a one-second clip the widget is at -500 + 0.4 * 500 = -300 and the child at
    // 4. The flash waits for its key at 0.5.
    kit.frames(4, 0.1f);
    EXPECT_NEAR(widgetX(), -300, 1e-3);
    EXPECT_NEAR(childX(), 4, 1e-4);
    EXPECT_FALSE(flashShown());  // shown or hidden in steps, never blended

    kit.engine().setTimeScale(0);
    // With the time scale at 0, a whole second of frames moves nothing.
    kit.frames(10, 0.1f);
    EXPECT_NEAR(widgetX(), -300, 1e-3);
    kit.engine().setTimeScale(0.5f);
    kit.frames(4, 0.1f);  // 0.2 s of game time
    // 0.4 + 0.2 = 0.6 s gives -500 + 300 = -200, and the flash has passed its key at 0.5.
    EXPECT_NEAR(widgetX(), -200, 1e-3);
    EXPECT_TRUE(flashShown());

    kit.engine().setTimeScale(1);
    kit.frames(10, 0.1f);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(widgetX(), 0);  // it ends on its last keys
    EXPECT_FLOAT_EQ(childX(), 10);
}

TEST_F(AnimationTest, ALoopingClipWrapsAround) {
    eng::Animation& a = animated(slideIn(true));
    kit.frames(1, 0);
    // 1.3 s wraps round to 0.3 s of the one-second clip, so the child is at 3.
    kit.frames(13, 0.1f);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_NEAR(childX(), 3, 1e-3);
}

TEST_F(AnimationTest, PlaysClipsByName) {
    eng::Animation& a = animated(slideIn(false));
    // The looping clip is only in the list, not the default one, so play("Loop") has to search the
    // list by name.
    a.clips = {&slideIn(true)};
    // Switched off before the first frame, as that frame is what would start the clip.
    a.playAutomatically = false;
    kit.frames(1, 0);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(a.play("Loop"));
    EXPECT_EQ(a.current()->name, "Loop");
    // Created before the failing call so that it catches the message, which has to name the clip
    // asked for. A failed play leaves the current clip as it was.
    eng::LogCapture diagnostics;
    EXPECT_FALSE(a.play("Nope"));
    EXPECT_TRUE(diagnostics.contains("Nope"));
    EXPECT_EQ(a.current()->name, "Loop");
}

}  // namespace
