/*
 * Merges keyboard, gamepad and on-screen controls into one value per driving channel. Nothing is
 * combined ahead of time: each query reads the engine's input at that moment and weighs it against
 * the values last stored by the setters and handlers. The chosen mobile control mode decides which
 * on-screen steering counts and which group of controls is shown.
 */
#include "packages/vehicle/DriveInput.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"

namespace pkg {

namespace {

constexpr float kTiltDeadZone = 0.05f;

float clampSigned(float v) { return std::clamp(v, -1.f, 1.f); }
float clampUnit(float v) { return std::clamp(v, 0.f, 1.f); }
// The value of larger size, so that no source can drown another out.
float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

void DriveInput::bind(eng::Binder<DriveInput>& b) {
    b.field("steeringWheelControls", &DriveInput::steeringWheelControls)
        .field("touchButtonControls", &DriveInput::touchButtonControls)
        .field("tiltControls", &DriveInput::tiltControls)
        .handler("LeftDown", &DriveInput::LeftDown)
        .handler("LeftUp", &DriveInput::LeftUp)
        .handler("RightDown", &DriveInput::RightDown)
        .handler("RightUp", &DriveInput::RightUp)
        .handler("GasDown", &DriveInput::GasDown)
        .handler("GasUp", &DriveInput::GasUp)
        .handler("BrakeDown", &DriveInput::BrakeDown)
        .handler("BrakeUp", &DriveInput::BrakeUp)
        .handler("HandbrakeDown", &DriveInput::HandbrakeDown)
        .handler("HandbrakeUp", &DriveInput::HandbrakeUp);
}

float DriveInput::throttle() const {
    const eng::Input& in = engine().input();
    const float keys = in.key("up") || in.key("w") ? 1.f : 0.f;
    // The largest source wins rather than the sum, so a half-pressed pedal adds nothing to a held
    // key. The clamp keeps an out-of-range axis or pedal value within 0..1.
    return clampUnit(std::max({keys, in.axis("gamepad_throttle"), throttlePedal_}));
}

float DriveInput::brake() const {
    const eng::Input& in = engine().input();
    const float keys = in.key("down") || in.key("s") ? 1.f : 0.f;
    return clampUnit(std::max({keys, in.axis("gamepad_brake"), brakePedal_}));
}

float DriveInput::steer() const {
    const eng::Input& in = engine().input();
    // Opposite keys held together cancel to 0, which leaves the steering to the other sources.
    const float keys = (in.key("right") || in.key("d") ? 1.f : 0.f) - (in.key("left") || in.key("a") ? 1.f : 0.f);
    // Compares by size and keeps the sign: keys 0, gamepad -0.6 and screen 0.4 give -0.6. On a tie
    // the earlier source stays, so the keys beat an equal and opposite stick.
    return clampSigned(strongest(strongest(keys, in.axis("gamepad_steer")), onScreenSteer()));
}

bool DriveInput::handbrake() const {
    const eng::Input& in = engine().input();
    return handbrakeHeld_ || in.key("space") || in.key("pad_a");
}

float DriveInput::onScreenSteer() const {
    // Only the chosen mode's value is read, so a value left behind by another mode's control can't
    // steer the car.
    switch (ControlSettings::mobileControl()) {
        case MobileControl::SteeringWheel:
            return wheelSteer_;
        case MobileControl::TouchButtons:
            return (right_ ? 1.f : 0.f) - (left_ ? 1.f : 0.f);
        case MobileControl::Tilt: {
            const float tilt = strongest(engine().input().axis("tilt"), tiltSteer_);
            return std::fabs(tilt) < kTiltDeadZone ? 0.f : tilt;
        }
    }
    return 0;
}

// Setting the mode notifies nobody, so this runs every frame to pick up a change. Groups left null
// are skipped.
void DriveInput::showControls() {
    const MobileControl mode = ControlSettings::mobileControl();
    if (steeringWheelControls) steeringWheelControls->setActive(mode == MobileControl::SteeringWheel);
    if (touchButtonControls) touchButtonControls->setActive(mode == MobileControl::TouchButtons);
    if (tiltControls) tiltControls->setActive(mode == MobileControl::Tilt);
}

}  // namespace pkg
