#include "packages/vehicle/CarCamera.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/RenderComponents.h"
#include "packages/vehicle/CarController.h"

namespace pkg {

namespace {

constexpr float kTurnRate = 4;      // how fast the view swings after the car's heading, per second
constexpr float kFovRate = 3;       // how fast the field of view eases, per second
constexpr float kOrbitReturn = 1.5f;  // how fast a swing drifts back, per second
constexpr float kLookHeight = 1;    // the view aims this far above the car's origin

// The share of the way to close in `dt` at `rate`, the same whatever the frame rate.
float ease(float rate, float dt) { return 1 - std::exp(-rate * dt); }

float wrapDegrees(float a) { return std::remainder(a, 360.f); }

}  // namespace

void CarCamera::orbitBy(float degrees) {
    if (orbit) orbitYaw_ = wrapDegrees(orbitYaw_ + degrees);
}

void CarCamera::lateUpdate() {
    if (!playerCar) return;
    const float dt = engine().time().deltaTime();
    const eng::Object& car = playerCar->object();
    const eng::Vec3 nose = car.forward();
    const float carHeading = glm::degrees(std::atan2(nose.x, nose.z));
    orbitYaw_ = orbit ? orbitYaw_ * (1 - ease(kOrbitReturn, dt)) : 0;
    // The car's turns are smoothed; the player's swing follows the finger.
    heading_ = placed_ ? wrapDegrees(heading_ + wrapDegrees(carHeading - heading_) * ease(kTurnRate, dt)) : carHeading;
    placed_ = true;

    const float yaw = glm::radians(heading_ + orbitYaw_);
    const eng::Vec3 back(-std::sin(yaw), 0, -std::cos(yaw));
    object().setPosition(car.position() + back * distance + eng::kUp * height);
    object().lookAt(car.position() + eng::kUp * kLookHeight);
    if (auto* camera = object().get<eng::Camera>())
        camera->fieldOfView += (targetFov - camera->fieldOfView) * ease(kFovRate, dt);
}

}  // namespace pkg
