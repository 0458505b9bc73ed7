#pragma once
// Small garage helpers: a panel dragged within its area, a knob held along a track, an object
// kept between two x bounds, and an object circling what it looks at.
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

// Widget positions here are the widget's offset from its anchor, in reference pixels: they move
// one for one with the pointer.
class DragUI : public eng::Component {
public:
    static void bind(eng::Binder<DragUI>& b);
    eng::Widget* dragObject = nullptr;  // unset: this object's own widget
    eng::Widget* dragArea = nullptr;    // unset: the outermost widget above this one
    eng::Vec2 originalLocalPointerPosition{0};
    eng::Vec3 originalPanelLocalPosition{0};

    void onBeginDrag(const eng::PointerEvent& e) override;
    void onDrag(const eng::PointerEvent& e) override;

private:
    eng::Widget* dragged() const;
    eng::Widget* area() const;
    void clampIntoArea() const;
};

class DragNew : public eng::Component {
public:
    static void bind(eng::Binder<DragNew>& b);
    static constexpr float kTrackHalfLength = 600;
    bool dragging = false;

    void onPointerDown(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent&) override { dragging = false; }
    // A drag event moves the knob at once, so a quick flick is not lost between frames.
    void onDrag(const eng::PointerEvent& e) override;
    void update() override;

private:
    void follow(eng::Vec2 pointer);
    void keepOnTrack();
    eng::Vec2 pointer_{0};
};

class DragLimit : public eng::Component {
public:
    static void bind(eng::Binder<DragLimit>& b);
    int limitx = 0;  // lowest local x
    int limity = 0;  // highest local x
    // After the frame's moves, so whatever moved the object is kept within the bounds as drawn.
    void lateUpdate() override;
};

class GarageTarget : public eng::Component {
public:
    static void bind(eng::Binder<GarageTarget>& b);
    static constexpr float kSpeed = 2;  // units per second along the circle
    eng::Object* target = nullptr;
    void update() override;
};

// Turns the showroom car with the track knob, and slides the ceiling spot along its rail with it.
class TurntableKnob : public eng::Component {
public:
    static void bind(eng::Binder<TurntableKnob>& b);
    eng::Widget* knob = nullptr;
    eng::Object* car = nullptr;
    eng::Object* spot = nullptr;
    float degreesPerPixel = 0.3f;
    float spotMetresPerPixel = 0.006f;
    void onStart() override;
    void update() override;

private:
    float lastX_ = 0;
};

}  // namespace game
