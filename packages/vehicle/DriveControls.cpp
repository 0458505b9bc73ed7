#include "packages/vehicle/DriveControls.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"
#include "packages/vehicle/DriveInput.h"

namespace pkg {

namespace {

// Clockwise on screen, where y points down.
eng::Vec2 rotated(eng::Vec2 v, float degrees) {
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Moves value by at most step and lands exactly on target, so it neither overshoots nor jitters:
// from 100 towards 0 by 18 gives 82, from 10 gives 0. The step must not be negative, or value
// would move away.
float towards(float value, float target, float step) {
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

}  // namespace

void SteeringWheelControl::bind(eng::Binder<SteeringWheelControl>& b) {
    b.field("input", &SteeringWheelControl::input).required()
        .field("maxAngle", &SteeringWheelControl::maxAngle)
        .field("returnSpeed", &SteeringWheelControl::returnSpeed);
}

// Records the rest pose of the centred children once. apply() turns them from this pose each time,
// so rounding errors don't build up; a child added later stays still.
void SteeringWheelControl::onCreate() {
    const eng::Vec2 centre(0.5f);
    for (eng::Object* child : object().children()) {
        eng::Widget* w = child->get<eng::Widget>();
        if (w && w->anchorMin == centre && w->anchorMax == centre) parts_.push_back({w, w->position, w->rotation});
    }
}

bool SteeringWheelControl::pointerAngle(eng::Vec2 position, float& degrees) const {
    const eng::Widget* w = object().get<eng::Widget>();
    if (!w) return false;
    const eng::Rect r = w->rect();
    const eng::Vec2 d = position - (r.min + r.size * 0.5f);
    // Near the hub a finger's wobble would spin the wheel round.
    if (glm::length(d) < 0.15f * 0.5f * std::min(r.size.x, r.size.y)) return false;
    // With y pointing down, negating it puts zero at the top: an offset of (0, -1) gives 0 degrees
    // and (1, 0) gives 90.
    degrees = glm::degrees(std::atan2(d.x, -d.y));
    return true;
}

void SteeringWheelControl::onPointerDown(const eng::PointerEvent& e) {
    if (held()) return;
    pointer_ = e.pointer;
    // A press on the hub grabs the wheel by its top mark, wherever that is now.
    if (!pointerAngle(e.position, lastPointerAngle_)) lastPointerAngle_ = angle_;
}

void SteeringWheelControl::onDrag(const eng::PointerEvent& e) {
    float now = 0;
    if (e.pointer != pointer_ || !pointerAngle(e.position, now)) return;
    const float limit = std::max(0.f, maxAngle);
    // The remainder takes the short way across the seam at the bottom: from 179 to -179 the
    // difference is -358, which becomes a turn of 2. Adding up such small turns lets the wheel go
    // beyond one revolution.
    angle_ = std::clamp(angle_ + std::remainder(now - lastPointerAngle_, 360.f), -limit, limit);
    lastPointerAngle_ = now;
    apply();
}

void SteeringWheelControl::onPointerUp(const eng::PointerEvent& e) {
    if (e.pointer == pointer_) pointer_ = -1;
}

void SteeringWheelControl::update() {
    // At 900 degrees per second a frame of 0.02 s takes off 18 degrees, so a full lock of 450
    // unwinds in half a second.
    if (!held()) angle_ = towards(angle_, 0, returnSpeed * engine().time().deltaTime());
    apply();
}

void SteeringWheelControl::onDisable() {
    pointer_ = -1;
    angle_ = 0;
    apply();
}

void SteeringWheelControl::apply() {
    if (eng::Widget* w = object().get<eng::Widget>()) w->rotation = angle_;
    // Positions are offsets from the wheel's centre, because only children anchored there were
    // recorded. At 90 degrees a mark at (0, -100) moves to (100, 0).
    for (const Part& p : parts_) {
        p.widget->position = rotated(p.position, angle_);
        p.widget->rotation = p.rotation + angle_;
    }
    // Half the lock, 225 of 450, steers 0.5. The clamp still matters when maxAngle is lowered
    // while the wheel is turned, and a maxAngle of 0 gives no steer instead of a division by zero.
    input->setWheelSteer(maxAngle > 0 ? std::clamp(angle_ / maxAngle, -1.f, 1.f) : 0.f);
}

void DriveButton::bind(eng::Binder<DriveButton>& b) {
    b.field("input", &DriveButton::input).required()
        .field("channel", &DriveButton::channel)
        .field("pressedColor", &DriveButton::pressedColor);
}

bool DriveButton::knownChannel() const {
    return channel == "left" || channel == "right" || channel == "gas" || channel == "brake" || channel == "handbrake";
}

void DriveButton::onStart() {
    if (!knownChannel())
        eng::Log::diagnostic(object().path() + ": DriveButton channel '" + channel +
                             "' is none of left, right, gas, brake, handbrake; the button drives nothing");
}

void DriveButton::onPointerDown(const eng::PointerEvent& e) {
    if (pointer_ >= 0) return;  // a second finger on a held button changes nothing
    pointer_ = e.pointer;
    setHeld(true);
}

// Sliding off releases the channel but keeps the pointer, so sliding back on presses it again
// without a new touch, and another finger can't take over until this one lifts.
void DriveButton::onDrag(const eng::PointerEvent& e) {
    if (e.pointer != pointer_) return;
    const eng::Widget* w = object().get<eng::Widget>();
    setHeld(w && w->rect().contains(e.position));
}

void DriveButton::onPointerUp(const eng::PointerEvent& e) {
    if (e.pointer != pointer_) return;
    pointer_ = -1;
    setHeld(false);
}

void DriveButton::onDisable() {
    pointer_ = -1;
    setHeld(false);
}

void DriveButton::setHeld(bool held) {
    // Acting only on a change protects restColor_: a second press in a row would otherwise store
    // the pressed colour as the one to restore.
    if (held == held_) return;
    held_ = held;
    if (eng::Image* img = object().get<eng::Image>()) {
        if (held) restColor_ = img->color;
        img->color = held ? pressedColor : restColor_;
    }
    if (!knownChannel()) return;
    // The last branch can only be the handbrake, since unknown channels have already returned.
    if (channel == "left") held ? input->LeftDown() : input->LeftUp();
    else if (channel == "right") held ? input->RightDown() : input->RightUp();
    else if (channel == "gas") input->setThrottlePedal(held ? 1.f : 0.f);
    else if (channel == "brake") input->setBrakePedal(held ? 1.f : 0.f);
    else input->setHandbrake(held);
}

void TiltSteer::bind(eng::Binder<TiltSteer>& b) {
    b.field("input", &TiltSteer::input).required()
        .field("indicator", &TiltSteer::indicator)
        .field("keyRate", &TiltSteer::keyRate)
        .field("indicatorAngle", &TiltSteer::indicatorAngle);
}

void TiltSteer::update() {
    const eng::Input& in = engine().input();
    const float device = in.axis("tilt");
    // A reading of exactly 0 counts as no device, and the keys take over. With neither key or both
    // held the target is 0, so the tilt levels out at keyRate.
    if (device != 0) {
        tilt_ = std::clamp(device, -1.f, 1.f);
    } else {
        const float target = (in.key("e") ? 1.f : 0.f) - (in.key("q") ? 1.f : 0.f);
        tilt_ = towards(tilt_, target, keyRate * engine().time().deltaTime());
    }
    input->setTiltSteer(tilt_);
    if (eng::Widget* w = indicator ? indicator->get<eng::Widget>() : nullptr) w->rotation = tilt_ * indicatorAngle;
}

void TiltSteer::onDisable() {
    tilt_ = 0;
    input->setTiltSteer(0);
}

}  // namespace pkg
