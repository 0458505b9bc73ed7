#include "packages/vehicle/CarCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "packages/vehicle/CarController.h"

namespace pkg {

namespace {

constexpr float kTurnRate = 4;      // how fast the view swings after the car's heading, per second
constexpr float kFovRate = 3;       // how fast the field of view eases, per second
constexpr float kOrbitReturn = 1.5f;  // how fast a swing drifts back, per second
constexpr float kLookHeight = 1;    // the view aims this far above the car's origin
constexpr float kWallMargin = 0.4f;  // kept from a wall, so the near plane does not cut into it

// The share of the way to close in `dt` at `rate`, the same whatever the frame rate.
float ease(float rate, float dt) { return 1 - std::exp(-rate * dt); }

float wrapDegrees(float a) { return std::remainder(a, 360.f); }

}  // namespace

// Pulled in along the line from what it looks at, short of the first wall on it, so a building
// never comes between the camera and the car and the camera is never inside one.
eng::Vec3 CarCamera::clearOfWalls(const eng::Vec3& target, const eng::Vec3& wanted) {
    const eng::Vec3 line = wanted - target;
    const float length = glm::length(line);
    if (length <= 0) return wanted;
    const float reach = engine().physics().castStatic(target, wanted);
    if (reach >= 1) return wanted;
    return target + line * (std::max(reach * length - kWallMargin, 0.f) / length);
}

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
    const eng::Vec3 target = car.position() + eng::kUp * kLookHeight;
    object().setPosition(clearOfWalls(target, car.position() + back * distance + eng::kUp * height));
    object().lookAt(target);
    if (auto* camera = object().get<eng::Camera>())
        camera->fieldOfView += (targetFov - camera->fieldOfView) * ease(kFovRate, dt);
}

}  // namespace pkg
