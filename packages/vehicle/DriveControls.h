#pragma once
// The on-screen driving controls. Each feeds the DriveInput it names; the keyboard and a gamepad
// keep working beside them in every mode.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
class Widget;
}

namespace pkg {

class DriveInput;

// A wheel turned by dragging round its centre. The turn is clamped to ±maxAngle and gives the
// steer -1..1; released, it springs back to the middle. Its own widget and its child widgets
// that are anchored at its centre turn with it, so a wheel drawn from plain rounded images
// (rim segments, spokes, a top mark) reads as one turning wheel.
class SteeringWheelControl : public eng::Component {
public:
    static void bind(eng::Binder<SteeringWheelControl>& b);
    DriveInput* input = nullptr;  // required
    float maxAngle = 450;     // degrees either way at full lock
    float returnSpeed = 900;  // degrees per second back to the middle once let go

    float angle() const { return angle_; }  // degrees, clockwise on screen
    bool held() const { return pointer_ >= 0; }

    void onCreate() override;
    void update() override;
    void onDisable() override;
    void onPointerDown(const eng::PointerEvent& e) override;
    void onDrag(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;

private:
    struct Part {
        eng::Widget* widget;
        eng::Vec2 position;
        float rotation;
    };
    // The pointer's direction from the wheel's centre, degrees clockwise from straight up; false
    // when it is too near the centre to have a direction.
    bool pointerAngle(eng::Vec2 position, float& degrees) const;
    void apply();

    std::vector<Part> parts_;
    float angle_ = 0;
    float lastPointerAngle_ = 0;
    int pointer_ = -1;  // the touch that holds the wheel; -1 when none
};

// A button that feeds one driving channel while it is held: "left", "right", "gas", "brake" or
// "handbrake". It lets go when its touch lifts or slides off it, and when it is hidden, so that
// no channel stays stuck on after a mode switch.
class DriveButton : public eng::Component {
public:
    static void bind(eng::Binder<DriveButton>& b);
    DriveInput* input = nullptr;  // required
    std::string channel;
    eng::Color pressedColor{1, 1, 1, 0.45f};  // the image's colour while held

    bool held() const { return held_; }

    void onStart() override;
    void onDisable() override;
    void onPointerDown(const eng::PointerEvent& e) override;
    void onDrag(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;

private:
    bool knownChannel() const;
    void setHeld(bool held);
    bool held_ = false;
    int pointer_ = -1;
    eng::Color restColor_;
};

// Steering by tilt. A device that measures its tilt feeds the input axis "tilt"; on a desktop,
// which has none, holding "q" or "e" leans the emulated device left or right at `keyRate` per
// second, and it levels out again when the key is let go. The indicator widget leans with it.
class TiltSteer : public eng::Component {
public:
    static void bind(eng::Binder<TiltSteer>& b);
    DriveInput* input = nullptr;  // required
    eng::Object* indicator = nullptr;
    float keyRate = 3;
    float indicatorAngle = 30;  // degrees the indicator leans at full tilt

    float tilt() const { return tilt_; }  // -1 full left .. 1 full right

    void update() override;
    void onDisable() override;

private:
    float tilt_ = 0;
};

}  // namespace pkg
