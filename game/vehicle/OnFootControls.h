#pragma once
// The officer on foot: the controls that walk him and fly the camera round him, the held jump
// button, the get-in button's volume on the car, and the swap between driving and walking.
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "packages/character/CharacterInput.h"
#include "packages/joystick/Joystick.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/CarController.h"

namespace game {

// An on-screen button that tells whether it is held.
class FixedButton : public eng::Component {
public:
    static void bind(eng::Binder<FixedButton>& b);
    bool Pressed = false;
    void onPointerDown(const eng::PointerEvent&) override { Pressed = true; }
    void onPointerUp(const eng::PointerEvent&) override { Pressed = false; }
    // Hidden while held, it never hears the finger lift.
    void onDisable() override { Pressed = false; }
};

// Hands the joysticks and the jump button to the character's input and flies the main camera
// round the character with the right joystick (or J/L, or a gamepad's right stick).
class ThirdPersonInput : public eng::Component {
public:
    static void bind(eng::Binder<ThirdPersonInput>& b);
    pkg::Joystick* LeftJoystick = nullptr;
    FixedButton* Button = nullptr;
    pkg::Joystick* RightJoyStick = nullptr;
    pkg::CharacterInput* Control = nullptr;
    float CameraAngle = 180;      // degrees round the character
    float CameraAngleSpeed = 2;   // degrees per frame at full deflection
    float xBu = 0, yBu = 3.5f, zBu = 5.1f;  // the camera's offset, in world axes before the turn

    void onStart() override;
    void update() override;

private:
    float cameraTurn() const;
};

// On the car's get-in volume: shows the get-in button while the officer stands in it.
class ArabayaBin : public eng::Component {
public:
    static void bind(eng::Binder<ArabayaBin>& b);
    eng::Object* ArabaBinButton = nullptr;
    void onTriggerStay(const eng::Contact& c) override;
    void onTriggerExit(const eng::Contact& c) override;
};

// Switches the Animator's root motion off while it is in one of `states`: the character
// controller moves the officer there, not the clip.
class RootMotionOff : public eng::Component, public eng::StateBehaviour {
public:
    static void bind(eng::Binder<RootMotionOff>& b);
    float ColliderTestTime = 0;  // kept for the scene; nothing reads it
    std::vector<std::string> states;
    void onStateEnter(const std::string& state) override;
    void onStateExit(const std::string& state) override;

private:
    bool selected(const std::string& state) const;
};

// What getting out and back in changes that a scene binding cannot: whether the car takes the
// driving input, and that the chase camera's Camera, not the cabin's, shows the officer while
// the rig itself rests. The objects that swap are bound in the scene; getting in, the camera
// mode the player chose comes back with TorvikCamera.CameraControl.
class OnFootSwap : public eng::Component {
public:
    static void bind(eng::Binder<OnFootSwap>& b);
    pkg::CarController* car = nullptr;
    pkg::CarCamera* chaseCamera = nullptr;
    eng::Object* interiorCamera = nullptr;
    void GetOut() { drive(false); }
    void GetIn() { drive(true); }

private:
    void drive(bool driving);
};

}  // namespace game
