/*
 * Turns one finger's press and drag into a deflection, with finger_ deciding which events count.
 * Press and drag both go through follow(), while lifting the finger and disabling both go through
 * release(), which clears finger and deflection together.
 */
#include "packages/joystick/Joystick.h"

#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace pkg {

void Joystick::bind(eng::Binder<Joystick>& b) { b.field("range", &Joystick::range).field("handle", &Joystick::handle); }

void Joystick::onPointerDown(const eng::PointerEvent& e) {
    if (finger_ != kNoFinger) return;  // a second finger on the same stick changes nothing
    finger_ = e.pointer;
    follow(e.position);
}

void Joystick::onDrag(const eng::PointerEvent& e) {
    if (e.pointer == finger_) follow(e.position);
}

void Joystick::onPointerUp(const eng::PointerEvent& e) {
    if (e.pointer == finger_) release();
}

void Joystick::follow(eng::Vec2 position) {
    const eng::Widget* w = object().get<eng::Widget>();
    // Leaves the last deflection standing, and keeps the division below from a zero range.
    if (!w || range <= 0) return;
    const eng::Rect r = w->rect();
    eng::Vec2 d = (position - (r.min + r.size * 0.5f)) / range;
    d.y = -d.y;  // the screen's y runs down
    const float length = glm::length(d);
    // With a range of 120, a finger 180 to the right gives 1.5, cut to 1, so the knob stops at
    // 120.
    deflection_ = length > 1 ? d / length : d;
    if (eng::Widget* knob = handle ? handle->get<eng::Widget>() : nullptr)
        knob->position = eng::Vec2(deflection_.x, -deflection_.y) * range;
}

void Joystick::release() {
    finger_ = kNoFinger;
    deflection_ = eng::Vec2(0);
    if (eng::Widget* knob = handle ? handle->get<eng::Widget>() : nullptr) knob->position = eng::Vec2(0);
}

}  // namespace pkg
