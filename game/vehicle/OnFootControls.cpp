/*
 * Feeds joystick, key and gamepad input to the character and an orbiting camera, and moves the
 * scene between driving and walking. Each frame ThirdPersonInput writes movement and jump into
 * Control, then turns and places the main camera. The get-in volume and the root-motion switch
 * react to trigger and animator callbacks instead, and OnFootSwap acts when GetOut or GetIn is
 * called.
 */
#include "game/vehicle/OnFootControls.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/RenderComponents.h"
#include "game/Tags.h"
#include "packages/character/OrbitCamera.h"

namespace game {

namespace {

constexpr float kLookHeight = 2;  // the camera looks at this point above the officer's feet

// Compares sizes but returns the signed value, so -0.8 beats 0.5; on a tie `a` is kept.
float strongest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

bool isOfficer(const eng::Contact& c) { return c.other && c.other->compareTag(tags::kOyuncu); }

}  // namespace

void FixedButton::bind(eng::Binder<FixedButton>& b) { DEVRIYE_FIELD(b, Pressed); }

void ThirdPersonInput::bind(eng::Binder<ThirdPersonInput>& b) {
    DEVRIYE_FIELD(b, LeftJoystick);
    DEVRIYE_FIELD(b, Button);
    DEVRIYE_FIELD(b, RightJoyStick);
    DEVRIYE_FIELD(b, Control);
    DEVRIYE_FIELD(b, CameraAngle);
    DEVRIYE_FIELD(b, CameraAngleSpeed);
    DEVRIYE_FIELD(b, xBu);
    DEVRIYE_FIELD(b, yBu);
    DEVRIYE_FIELD(b, zBu);
}

void ThirdPersonInput::onStart() { Control = object().get<pkg::CharacterInput>(); }

// The devices compete rather than add up: a stick at 0.3 with L held gives 1, not 1.3. J and L
// together cancel to 0, which leaves the turn to the stick or gamepad.
float ThirdPersonInput::cameraTurn() const {
    const eng::Input& in = engine().input();
    const float keys = (in.key("l") ? 1.f : 0.f) - (in.key("j") ? 1.f : 0.f);
    const float stick = RightJoyStick ? RightJoyStick->deflection().x : 0.f;
    return std::clamp(strongest(strongest(stick, keys), in.axis("gamepad_right_x")), -1.f, 1.f);
}

void ThirdPersonInput::update() {
    if (Control) {
        // Written every frame, so a missing button or joystick clears the jump or the movement
        // instead of leaving the last values standing.
        Control->jump = Button && Button->Pressed;
        const eng::Vec2 move = LeftJoystick ? LeftJoystick->deflection() : eng::Vec2(0);
        Control->horizontal = move.x;
        Control->vertical = move.y;
    }
    CameraAngle += cameraTurn() * CameraAngleSpeed;
    if (const eng::Camera* camera = eng::mainCamera(scene()))
        pkg::placeOrbitCamera(camera->object(), object().position(), CameraAngle, {xBu, yBu, zBu}, kLookHeight);
}

void ArabayaBin::bind(eng::Binder<ArabayaBin>& b) { DEVRIYE_FIELD(b, ArabaBinButton); }

void ArabayaBin::onTriggerStay(const eng::Contact& c) {
    // Set on each stay contact, so a button hidden by something else reappears while the officer
    // is still inside.
    if (ArabaBinButton && isOfficer(c)) ArabaBinButton->setActive(true);
}

void ArabayaBin::onTriggerExit(const eng::Contact& c) {
    if (ArabaBinButton && isOfficer(c)) ArabaBinButton->setActive(false);
}

void RootMotionOff::bind(eng::Binder<RootMotionOff>& b) {
    DEVRIYE_FIELD(b, ColliderTestTime);
    DEVRIYE_FIELD(b, states);
}

bool RootMotionOff::selected(const std::string& state) const {
    return std::find(states.begin(), states.end(), state) != states.end();
}

void RootMotionOff::onStateEnter(const std::string& state) {
    if (eng::Animator* a = object().get<eng::Animator>(); a && selected(state)) a->applyRootMotion = false;
}

// Turns root motion on outright; whatever was set before the state was entered is not remembered.
void RootMotionOff::onStateExit(const std::string& state) {
    if (eng::Animator* a = object().get<eng::Animator>(); a && selected(state)) a->applyRootMotion = true;
}

void OnFootSwap::bind(eng::Binder<OnFootSwap>& b) {
    DEVRIYE_FIELD(b, car);
    DEVRIYE_FIELD(b, chaseCamera);
    DEVRIYE_FIELD(b, interiorCamera);
    DEVRIYE_HANDLER(b, GetOut);
    DEVRIYE_HANDLER(b, GetIn);
}

// Without a chase camera only the car's control changes. When driving, the early return leaves the
// cabin camera and the view as they are.
void OnFootSwap::drive(bool driving) {
    if (car) car->canControl = driving;
    if (!chaseCamera) return;
    chaseCamera->setEnabled(driving);
    if (driving) return;
    if (eng::Camera* view = chaseCamera->object().get<eng::Camera>()) view->setEnabled(true);
    if (interiorCamera) interiorCamera->setActive(false);
}

}  // namespace game
