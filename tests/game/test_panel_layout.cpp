// The menus' and panels' texts as drawn, on the two screen shapes the game is made for and in both
// languages: every label's text inside its own box and its panel, and clear of the badges and
// icons beside it. Hidden panels, marks and badges are shown to be measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/TextLayout.h"
#include "engine/platform/UiScale.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/garage/Drag.h"
#include "tests/game/game_content.h"
#include "tests/game/ui_rects.h"

namespace {

constexpr float kSlack = 1;  // reference pixels of rounding allowed at an edge

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.min.x + kSlack >= outer.min.x && inner.min.y + kSlack >= outer.min.y &&
           inner.min.x + inner.size.x <= outer.min.x + outer.size.x + kSlack &&
           inner.min.y + inner.size.y <= outer.min.y + outer.size.y + kSlack;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) { return testkit::overlapBeyond(a, b, kSlack); }

using testkit::describe;

const eng::Image* visibleImage(const eng::Object& o) {
    const eng::Image* image = o.get<eng::Image>();
    return image && o.get<eng::Widget>() && image->color.a > 0 ? image : nullptr;
}

bool isAncestor(const eng::Object& a, const eng::Object& of) {
    for (const eng::Object* p = of.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

// Where the text lands in its label's box: wrapped to the box's width, centred in its height.
eng::Rect textRect(const eng::Label& label, const eng::Rect& box) {
    const eng::Vec2 size = eng::measureText(label.text, label.fontSize, label.bold, box.size.x);
    float x = box.min.x;
    if (label.align == eng::UiAlign::Center) x += (box.size.x - size.x) / 2;
    if (label.align == eng::UiAlign::Right) x += box.size.x - size.x;
    return {{x, box.min.y + (box.size.y - size.y) / 2}, size};
}

// The label's own coloured box, or else the nearest one its box lies on (a caption set under its
// icon lies on the icon's panel instead); none for text on the bare screen.
const eng::Object* panelOf(const eng::Object& o, const eng::Rect& box, eng::Vec2 screen) {
    for (const eng::Object* p = &o; p; p = p->parent()) {
        if (!visibleImage(*p)) continue;
        const eng::Rect r = p->get<eng::Widget>()->rect();
        if (r.size.x >= screen.x && r.size.y >= screen.y) return nullptr;  // a screen-wide backdrop
        if (overlap(box, r)) return p;
    }
    return nullptr;
}

void collectImages(const eng::Object& o, std::vector<const eng::Object*>& out) {
    for (const eng::Object* child : o.children()) {
        if (visibleImage(*child)) out.push_back(child);
        collectImages(*child, out);
    }
}

void checkLabel(const eng::Object& o, eng::Vec2 screen) {
    const eng::Label* label = o.get<eng::Label>();
    const eng::Widget* widget = o.get<eng::Widget>();
    if (!label || !widget || label->text.empty() || label->color.a == 0) return;
    const eng::Rect box = widget->rect();
    const eng::Rect text = textRect(*label, box);
    const std::string what = o.path() + " \"" + label->text + "\" " + describe(text);
    EXPECT_LE(text.size.x, box.size.x + kSlack) << what << " is wider than its box " << describe(box);
    EXPECT_LE(text.size.y, box.size.y + kSlack) << what << " is taller than its box " << describe(box);

    const eng::Object* panel = panelOf(o, box, screen);
    if (!panel) return;
    const eng::Rect panelRect = panel->get<eng::Widget>()->rect();
    EXPECT_TRUE(inside(text, panelRect)) << what << " leaves its panel " << panel->path() << " " << describe(panelRect);

    // Badges and icons: the other pictures on the panel. One that covers the label's whole box is
    // a face it is drawn on or a state drawn over it (a won or locked mark), not one beside it.
    std::vector<const eng::Object*> images;
    collectImages(*panel, images);
    for (const eng::Object* image : images) {
        if (image == &o || isAncestor(*image, o)) continue;
        const eng::Rect r = image->get<eng::Widget>()->rect();
        if (inside(box, r)) continue;
        EXPECT_FALSE(overlap(text, r)) << what << " runs into " << image->path() << " " << describe(r);
    }
}

void checkAll(const eng::Object& o, eng::Vec2 screen) {
    checkLabel(o, screen);
    for (const eng::Object* child : o.children()) checkAll(*child, screen);
}

// Hidden panels, marks and badges shown, each as it looks once shown (and styled).
void showAll(eng::Object& o) {
    o.setActive(true);
    for (eng::Object* child : o.children()) showAll(*child);
}

struct Screen {
    const char* scene;
    int language;  // "dilSec": 0 English, 1 Turkish
    std::vector<const char*> panels;  // under "Canvas"; none for all of it
    const char* before = "";          // steps before the scene loads
};

void PrintTo(const Screen& c, std::ostream* out) { *out << c.scene << (c.language ? " in Turkish" : " in English"); }

class PanelLayout : public testkit::GameFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(PanelLayout, EveryTextFitsItsPanelAndClearsTheBadgesBesideIt) {
    const Screen& c = GetParam();
    std::string steps = c.before;
    steps += "set int KontrollerFirst 1\nset int dilSec ";
    steps += std::to_string(c.language);
    steps += "\nload ";
    steps += c.scene;
    steps += "\nframes 5";
    ASSERT_NO_FATAL_FAILURE(play(steps));
    eng::Object* canvas = engine_.scene()->find("Canvas");
    ASSERT_NE(canvas, nullptr);
    if (c.panels.empty()) showAll(*canvas);
    for (const char* name : c.panels) {
        eng::Object* panel = canvas->find(name);
        ASSERT_NE(panel, nullptr) << name;
        showAll(*panel);
    }

    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine_.ui().setScreenWidth(eng::uiTransformFor(width, height).width);
        if (c.panels.empty()) checkAll(*canvas, engine_.ui().screenSize());
        for (const char* name : c.panels) {
            SCOPED_TRACE(name);
            checkAll(*canvas->find(name), engine_.ui().screenSize());
        }
    }
}

// Of the gameplay scene, the driving HUD (every way of steering at once: the labels are measured
// on their own panels) and the panels over it.
const std::vector<const char*> kGameplayPanels = {
    "DistancePanel", "PauseButton", "ExitCarButton",  "DriveControls",  "AracPanel",     "Gostergeler",   "PulloverDialog",
    "OnFootControls", "PausePanel", "ControlChooser", "CrashPanel",     "ParkingFinish", "CheckpointFinish", "RatePanel"};

// The mission HUD with the last mission's texts, the longest of them.
constexpr const char* kLastMission = "set int LevelsNew 20\n";

INSTANTIATE_TEST_SUITE_P(Menus, PanelLayout,
                         ::testing::Values(Screen{"Garage", 0, {}}, Screen{"Garage", 1, {}}, Screen{"Menu", 0, {}},
                                           Screen{"Menu", 1, {}}, Screen{"OyunYedek", 0, kGameplayPanels},
                                           Screen{"OyunYedek", 1, kGameplayPanels}, Screen{"Gorev", 0, {}, kLastMission},
                                           Screen{"Gorev", 1, {}, kLastMission}),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             return std::string(p.param.scene) + (p.param.language ? "Turkish" : "English");
                         });

// What a press lands on: buttons, the turntable's track with its knob at either end, and the
// panels the buttons sit on (which take a press that misses their buttons).
void collectPressable(const eng::Object& o, const eng::Object& view, std::vector<const eng::Object*>& out) {
    if (!o.activeInHierarchy()) return;
    const auto add = [&](const eng::Object* p) {
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    if ((o.get<eng::Button>() || o.get<game::TurntableKnob>()) && o.get<eng::Widget>()) {
        add(&o);
        for (const eng::Object* p = o.parent(); p && p != &view; p = p->parent())
            if (visibleImage(*p) && p->get<eng::Image>()->raycastTarget) {
                add(p);
                break;
            }
    }
    for (const eng::Object* child : o.children()) collectPressable(*child, view, out);
}

eng::Rect pressRect(const eng::Object& o) {
    const eng::Rect own = o.get<eng::Widget>()->rect();
    const game::TurntableKnob* turntable = o.get<game::TurntableKnob>();
    if (!turntable) return own;
    // The knob as it rests, slid to either end of its travel.
    const eng::Rect knob = turntable->knob->rect();
    const eng::Vec2 travel(game::DragNew::kTrackHalfLength, 0);
    const eng::Vec2 lo = glm::min(own.min, knob.min - travel);
    const eng::Vec2 hi = glm::max(own.min + own.size, knob.min + knob.size + travel);
    return {lo, hi - lo};
}

// What a screen shows at once, as the player finds it: everything a press lands on is on the
// screen, and none of it lies under another, where a press would land on the wrong one.
struct Shown {
    const char* name;
    const char* steps;
    const char* view;  // under "Canvas"
};

void PrintTo(const Shown& c, std::ostream* out) { *out << c.name; }

class ButtonsApart : public testkit::GameFixture, public ::testing::WithParamInterface<Shown> {};

TEST_P(ButtonsApart, NoButtonSliderOrPanelLiesUnderAnother) {
    const Shown& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(play(c.steps));
    const eng::Object* view = engine_.scene()->find(std::string("Canvas/") + c.view);
    ASSERT_NE(view, nullptr) << c.view;
    ASSERT_TRUE(view->activeInHierarchy()) << c.view;
    std::vector<const eng::Object*> targets;
    collectPressable(*view, *view, targets);

    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine_.ui().setScreenWidth(eng::uiTransformFor(width, height).width);
        const eng::Vec2 screen = engine_.ui().screenSize();
        const auto screenWide = [&](const eng::Rect& r) { return r.size.x >= screen.x && r.size.y >= screen.y; };
        for (const eng::Object* t : targets) {
            const eng::Rect r = pressRect(*t);
            EXPECT_TRUE(inside(r, {{0, 0}, screen})) << t->path() << " " << describe(r) << " leaves the screen";
        }
        for (std::size_t i = 0; i < targets.size(); ++i)
            for (std::size_t j = i + 1; j < targets.size(); ++j) {
                const eng::Object& a = *targets[i];
                const eng::Object& b = *targets[j];
                if (isAncestor(a, b) || isAncestor(b, a)) continue;
                const eng::Rect ra = pressRect(a);
                const eng::Rect rb = pressRect(b);
                if (screenWide(ra) || screenWide(rb)) continue;  // a backdrop behind the whole view
                EXPECT_FALSE(overlap(ra, rb)) << a.path() << " " << describe(ra) << " runs into " << b.path() << " "
                                              << describe(rb);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ButtonsApart,
                         ::testing::Values(Shown{"Garage", "load Garage\npress Canvas/MainMenu/GarageButton\nseconds 1",
                                                 "GarageView"},
                                           Shown{"Menu", "load Garage\nseconds 1", "MainMenu"}),
                         [](const ::testing::TestParamInfo<Shown>& p) { return std::string(p.param.name); });

}  // namespace
