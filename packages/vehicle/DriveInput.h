#pragma once
// The one source of driving input. The keyboard, a gamepad and the on-screen controls all feed
// it; for each channel the strongest source wins.
//   keyboard: "up"/"w" throttle, "down"/"s" brake and reverse, "left"/"a" and "right"/"d" steer,
//             "space" handbrake
//   gamepad:  axes "gamepad_steer" (-1..1), "gamepad_throttle" and "gamepad_brake" (0..1),
//             button "pad_a" handbrake
//   tilt:     axis "tilt" (-1 full left .. 1 full right) or the tilt control, only in the tilt mode
//   on screen: the setters and handlers below; steering counts only from the controls of the
//             chosen mobile control mode
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace pkg {

enum class MobileControl { SteeringWheel, TouchButtons, Tilt };

// How the player steers on a touch screen. Shared by every car, it takes effect at once and
// lasts until the application quits; it is never saved.
class ControlSettings {
public:
    static MobileControl mobileControl() { return mode_; }
    static void setMobileControl(MobileControl mode) { mode_ = mode; }

private:
    static inline MobileControl mode_ = MobileControl::TouchButtons;
};

class DriveInput : public eng::Component {
public:
    static void bind(eng::Binder<DriveInput>& b);
    // The on-screen controls of each mode, shown while that mode is chosen.
    eng::Object* steeringWheelControls = nullptr;
    eng::Object* touchButtonControls = nullptr;
    eng::Object* tiltControls = nullptr;

    float throttle() const;  // 0..1
    float brake() const;     // 0..1; reverses when the car stands
    float steer() const;     // -1 full left .. 1 full right
    bool handbrake() const;

    // On-screen controls.
    void setWheelSteer(float value) { wheelSteer_ = value; }  // the steering wheel, -1..1
    void setThrottlePedal(float value) { throttlePedal_ = value; }
    void setBrakePedal(float value) { brakePedal_ = value; }
    void setHandbrake(bool held) { handbrakeHeld_ = held; }
    void setTiltSteer(float value) { tiltSteer_ = value; }  // the tilt control's own reading, -1..1
    // Handlers for the touch buttons' press and release events.
    void LeftDown() { left_ = true; }
    void LeftUp() { left_ = false; }
    void RightDown() { right_ = true; }
    void RightUp() { right_ = false; }
    void GasDown() { throttlePedal_ = 1; }
    void GasUp() { throttlePedal_ = 0; }
    void BrakeDown() { brakePedal_ = 1; }
    void BrakeUp() { brakePedal_ = 0; }
    void HandbrakeDown() { handbrakeHeld_ = true; }
    void HandbrakeUp() { handbrakeHeld_ = false; }

    void onEnable() override { showControls(); }
    void update() override { showControls(); }

private:
    void showControls();
    float onScreenSteer() const;
    float wheelSteer_ = 0, throttlePedal_ = 0, brakePedal_ = 0, tiltSteer_ = 0;
    bool left_ = false, right_ = false, handbrakeHeld_ = false;
};

}  // namespace pkg
