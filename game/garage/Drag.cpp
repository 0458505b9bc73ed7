#include "game/garage/Drag.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"

namespace game {
namespace {

eng::Vec2 anchorPoint(const eng::Widget& w) {
    const eng::Rect r = w.rect();
    return r.min + r.size * w.pivot - w.position;
}

// Between lo and hi; when the range is empty (the dragged panel is larger than its area) the low
// bound wins, so the panel's top-left corner stays in view.
float clampOrLow(float v, float lo, float hi) { return lo > hi ? lo : std::clamp(v, lo, hi); }

}  // namespace

void DragUI::bind(eng::Binder<DragUI>& b) {
    DEVRIYE_FIELD(b, dragObject);
    DEVRIYE_FIELD(b, dragArea);
    DEVRIYE_FIELD(b, originalLocalPointerPosition);
    DEVRIYE_FIELD(b, originalPanelLocalPosition);
}

eng::Widget* DragUI::dragged() const { return dragObject ? dragObject : object().get<eng::Widget>(); }

eng::Widget* DragUI::area() const {
    if (dragArea) return dragArea;
    eng::Widget* found = object().get<eng::Widget>();
    for (eng::Object* o = object().parent(); o; o = o->parent()) {
        eng::Widget* w = o->get<eng::Widget>();
        if (!w) break;
        found = w;
    }
    return found;
}

void DragUI::onBeginDrag(const eng::PointerEvent& e) {
    eng::Widget* panel = dragged();
    eng::Widget* box = area();
    if (!panel || !box) return;
    originalPanelLocalPosition = eng::Vec3(panel->position, 0);
    originalLocalPointerPosition = e.position - box->rect().min;
}

void DragUI::onDrag(const eng::PointerEvent& e) {
    eng::Widget* panel = dragged();
    eng::Widget* box = area();
    if (!panel || !box) return;
    const eng::Vec2 offset = e.position - box->rect().min - originalLocalPointerPosition;
    panel->position = eng::Vec2(originalPanelLocalPosition) + offset;
    clampIntoArea();
}

void DragUI::clampIntoArea() const {
    eng::Widget* panel = dragged();
    const eng::Rect r = panel->rect(), a = area()->rect();
    const eng::Vec2 lo = panel->position + (a.min - r.min);
    const eng::Vec2 hi = panel->position + (a.min + a.size - r.min - r.size);
    panel->position = {clampOrLow(panel->position.x, lo.x, hi.x), clampOrLow(panel->position.y, lo.y, hi.y)};
}

void DragNew::bind(eng::Binder<DragNew>& b) {
    DEVRIYE_FIELD(b, dragging);
}

void DragNew::onPointerDown(const eng::PointerEvent& e) {
    dragging = true;
    pointer_ = e.position;
}

void DragNew::onDrag(const eng::PointerEvent& e) {
    pointer_ = e.position;
    follow(pointer_);
    keepOnTrack();
}

void DragNew::update() {
    if (dragging) follow(pointer_);
    keepOnTrack();
}

void DragNew::follow(eng::Vec2 pointer) {
    if (eng::Widget* w = object().get<eng::Widget>()) w->position = pointer - anchorPoint(*w);
}

void DragNew::keepOnTrack() {
    eng::Widget* w = object().get<eng::Widget>();
    if (!w) return;
    w->position.y = 0;
    w->position.x = std::clamp(w->position.x, -kTrackHalfLength, kTrackHalfLength);
}

void DragLimit::bind(eng::Binder<DragLimit>& b) {
    DEVRIYE_FIELD(b, limitx);
    DEVRIYE_FIELD(b, limity);
}

void DragLimit::lateUpdate() {
    // Depth is kept as it is: scaling it by the frame time would pull the object towards its
    // parent a little more each frame it touches a bound.
    eng::Vec3 p = object().localPosition();
    if (p.x < float(limitx)) {
        p.x = float(limitx);
        object().setLocalPosition(p);
    }
    p = object().localPosition();
    if (p.x > float(limity)) {
        p.x = float(limity);
        object().setLocalPosition(p);
    }
}

void GarageTarget::bind(eng::Binder<GarageTarget>& b) {
    DEVRIYE_FIELD(b, target).required();
}

void GarageTarget::update() {
    eng::Object& self = object();
    const eng::Vec3 centre = target->position();
    const eng::Vec3 before = self.position();
    self.lookAt(centre);
    self.translate(eng::kRight * (kSpeed * subsystem<eng::Time>().deltaTime()), eng::Space::Self);
    // A step along the tangent lands a little outside the circle; back onto it, or the object
    // would spiral outwards over a long visit.
    const eng::Vec3 flat(before.x - centre.x, 0, before.z - centre.z);
    const eng::Vec3 moved = self.position();
    eng::Vec3 away(moved.x - centre.x, 0, moved.z - centre.z);
    const float radius = glm::length(flat), now = glm::length(away);
    if (radius > 0 && now > 0) {
        away *= radius / now;
        self.setPosition({centre.x + away.x, moved.y, centre.z + away.z});
        self.lookAt(centre);
    }
}

void TurntableKnob::bind(eng::Binder<TurntableKnob>& b) {
    DEVRIYE_FIELD(b, knob).required();
    DEVRIYE_FIELD(b, car).required();
    DEVRIYE_FIELD(b, spot);
    DEVRIYE_FIELD(b, degreesPerPixel);
    DEVRIYE_FIELD(b, spotMetresPerPixel);
}

void TurntableKnob::onStart() { lastX_ = knob->position.x; }

void TurntableKnob::update() {
    // Only the knob's movement turns the car, so whatever else turns it keeps its say.
    const float x = knob->position.x;
    if (x != lastX_) car->rotate(eng::kUp, (x - lastX_) * degreesPerPixel, eng::Space::World);
    lastX_ = x;
    if (spot) {
        eng::Vec3 p = spot->localPosition();
        p.x = x * spotMetresPerPixel;
        spot->setLocalPosition(p);
    }
}

}  // namespace game
