// The garage's drag helpers: a panel dragged within its area, the track knob, the x bounds and
// the circling light.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "game/garage/Drag.h"
#include "tests/game/vehicle_world.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// Both anchors share one point, so size is the widget's real size and position is its offset from
// that point, by default the parent's centre.
eng::Widget& widget(eng::Object& o, Vec2 size, Vec2 anchor = Vec2(0.5f)) {
    auto& w = o.add<eng::Widget>();
    w.size = size;
    w.anchorMin = w.anchorMax = anchor;
    return w;
}

struct Panel {
    vehicle_test::World w;
    // Screen, then a full-size canvas, then a panel holding a title bar.
    eng::Widget& canvas = widget(w.at("Canvas"), Vec2(0));
    eng::Widget& panel = widget(w.at("Canvas/Panel"), Vec2(800, 600));
    eng::Widget& title = widget(w.at("Canvas/Panel/Title"), Vec2(800, 100));
    game::DragUI& drag = w.at("Canvas/Panel/Title").add<game::DragUI>();

    // The anchors are spread over the whole parent before the start, which makes the zero-sized
    // canvas fill the 2560 by 1440 screen.
    Panel() {
        canvas.anchorMin = Vec2(0);
        canvas.anchorMax = Vec2(1);
        w.start();
    }
    // One complete drag in a single move. The begin call comes first because the drag is measured
    // from it, and a second dragBy carries on from wherever the first left the widget.
    void dragBy(Vec2 from, Vec2 delta) {
        drag.onBeginDrag({0, from, Vec2(0)});
        drag.onDrag({0, from + delta, delta});
    }
};

TEST(DragUI, WithoutSettingsItDragsItsOwnRectangleInsideTheOutermostOne) {
    Panel p;
    // The centred panel has its min corner at (880, 420) and the title sits in the panel's middle,
    // so this is (880, 670).
    const Vec2 start = p.title.rect().min;
    p.dragBy({1280, 720}, {100, -50});
    EXPECT_EQ(p.title.position, Vec2(100, -50));
    EXPECT_EQ(p.title.rect().min, start + Vec2(100, -50));
    EXPECT_EQ(p.panel.position, Vec2(0));
    // Far off the screen: the title stops at the canvas's corner, not at the panel's.
    p.dragBy({1280, 720}, {-9000, -9000});
    // Had the panel been the limit, the title would have stopped at (880, 420).
    EXPECT_EQ(p.title.rect().min, Vec2(0));
}

TEST(DragUI, ADraggedPanelStaysWithinItsArea) {
    Panel p;
    p.drag.dragObject = &p.panel;
    p.drag.dragArea = &p.canvas;
    struct Case {
        Vec2 delta, min;
    };
    // From a resting corner of (880, 420), the first row is a plain sum, 880 + 200 and 420 + 100.
    // In the third, x is held at 0 while y still moves to 450, so each axis is clamped separately.
    const Case cases[] = {
        {{200, 100}, {1080, 520}},
        {{5000, 5000}, {2560 - 800, 1440 - 600}},
        {{-5000, 30}, {0, 450}},
    };
    for (const Case& c : cases) {
        // Back to the centre, or each case would start where the previous one ended.
        p.panel.position = Vec2(0);
        p.dragBy({1300, 500}, c.delta);
        EXPECT_EQ(p.panel.rect().min, c.min) << c.delta.x;
        EXPECT_EQ(p.drag.originalPanelLocalPosition, Vec3(0));
    }
}

TEST(DragUI, APanelLargerThanItsAreaKeepsItsTopLeftCornerInView) {
    Panel p;
    // The panel exceeds the 2560 by 1440 area on both axes, so no position fits. Unclamped, its
    // min corner would land at (-420, 20); the min corner wins on both axes and goes to 0. The
    // area is left unset, so the outermost rectangle is used.
    p.panel.size = {4000, 2000};
    p.drag.dragObject = &p.panel;
    p.dragBy({1300, 500}, {300, 300});
    EXPECT_EQ(p.panel.rect().min, Vec2(0));
}

// The knob must stay wholly on the track, so its centre can move (1300 - 100) / 2 = 600 either
// way.
struct Knob {
    vehicle_test::World w;
    eng::Widget& track = widget(w.at("Track"), Vec2(1300, 40));
    eng::Widget& knob = widget(w.at("Track/Knob"), Vec2(100));
    game::DragNew& drag = w.at("Track/Knob").add<game::DragNew>();
    Knob() { w.start(); }
};

TEST(DragNew, TheKnobFollowsThePointerAlongItsTrackOnly) {
    Knob k;
    const Vec2 centre = k.track.rect().min + k.track.rect().size * 0.5f;
    k.drag.onPointerDown({0, centre, Vec2(0)});
    EXPECT_TRUE(k.drag.dragging);
    // The 300 units of vertical movement are dropped and only x follows the pointer.
    k.drag.onDrag({0, centre + Vec2(250, 300), Vec2(250, 300)});
    EXPECT_EQ(k.knob.position, Vec2(250, 0));
    k.drag.onDrag({0, centre + Vec2(5000, 0), Vec2(4750, 0)});
    EXPECT_EQ(k.knob.position, Vec2(600, 0));
    k.w.frames(1);
    EXPECT_EQ(k.knob.position, Vec2(600, 0));  // held: still where the pointer is, on the track
    k.drag.onPointerUp({0, centre, Vec2(0)});
    EXPECT_FALSE(k.drag.dragging);

    // Put off the track by something else, it is back on it at the next frame, held or not.
    k.knob.position = {-2000, 80};
    k.w.frames(1);
    // The frame update clamps x from -2000 to -600 and also brings y from 80 back to 0, with no
    // pointer event involved.
    EXPECT_EQ(k.knob.position, Vec2(-600, 0));
}

// Both bounds apply to x in spite of their names: limitx is the lower and limity the upper. They
// are inclusive, as the row at -100 shows.
TEST(DragLimit, KeepsLocalXBetweenItsBoundsAndLeavesTheRest) {
    struct Case {
        Vec3 start, end;
    };
    const Case cases[] = {
        {{-150, 2, 0}, {-100, 2, 0}},
        {{150, 2, 7}, {100, 2, 7}},
        {{40, -3, 5}, {40, -3, 5}},
        {{-100, 0, 1}, {-100, 0, 1}},
    };
    for (const Case& c : cases) {
        vehicle_test::World w;
        eng::Object& o = w.at("Rig/Spot");
        // The parent is shifted far along x, so clamping the world position instead of the local
        // one would fail every case.
        w.at("Rig").setLocalPosition({1000, 0, 0});
        auto& limit = o.add<game::DragLimit>();
        limit.limitx = -100;
        limit.limity = 100;
        o.setLocalPosition(c.start);
        w.start();
        w.frames(1);
        EXPECT_EQ(o.localPosition(), c.end) << c.start.x;
    }
}

TEST(GarageTarget, CirclesItsTargetAtTwoUnitsASecondAlwaysFacingIt) {
    vehicle_test::World w;
    eng::Object& centre = w.at("Car");
    centre.setPosition({1, 0.5f, 2});
    eng::Object& light = w.at("Light");
    light.setPosition({6, 4, 2});  // 5 units away on the ground plane
    light.add<game::GarageTarget>().target = &centre;
    w.start();
    Vec3 last = light.position();
    // Straight steps are summed, which comes close enough to the arc: at 60 frames a second each
    // step is about 0.033 units on a circle of radius 5.
    float travelled = 0;
    for (int i = 0; i < 600; ++i) {
        w.frames(1);
        const Vec3 p = light.position();
        travelled += glm::length(p - last);
        last = p;
        const Vec3 toTarget = glm::normalize(centre.position() - p);
        ASSERT_GT(glm::dot(light.forward(), toTarget), 0.9999f) << i;
        // Distance is taken on the ground plane because the light keeps its own height of 4 while
        // the target sits at 0.5.
        ASSERT_NEAR(glm::length(Vec3(p.x - 1, 0, p.z - 2)), 5.f, 1e-3f) << i;
        ASSERT_NEAR(p.y, 4.f, 1e-4f);
    }
    EXPECT_NEAR(travelled, 2.f * 10, 0.05f);  // ten seconds
}

}  // namespace
