#pragma once
// The chase camera rig: follows the player car from behind at a distance and a height, late in
// each frame, and eases the Camera on its object to the target field of view.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "packages/vehicle/CarController.h"

namespace pkg {

class CarCamera : public eng::Component {
public:
    static void bind(eng::Binder<CarCamera>& b) { bindShared(b); }

    float distance = 8.5f;  // behind the car
    float height = 3;       // above the car
    bool orbit = true;      // lets the player swing the view round the car (orbitBy)
    float minFov = 55;      // third-person field of view range, degrees
    float maxFov = 70;
    float targetFov = 60;   // the Camera's field of view eases towards this
    CarController* playerCar = nullptr;

    // Swings the view round the car by a drag; it drifts back behind the car afterwards.
    void orbitBy(float degrees);
    void lateUpdate() override;

protected:
    // For the game's own rig types, which add fields of their own.
    template <class T>
    static void bindShared(eng::Binder<T>& b) {
        b.field("distance", static_cast<float T::*>(&T::distance))
            .field("height", static_cast<float T::*>(&T::height))
            .field("orbit", static_cast<bool T::*>(&T::orbit))
            .field("minFov", static_cast<float T::*>(&T::minFov))
            .field("maxFov", static_cast<float T::*>(&T::maxFov))
            .field("targetFov", static_cast<float T::*>(&T::targetFov))
            .field("playerCar", static_cast<CarController* T::*>(&T::playerCar));
    }

private:
    eng::Vec3 clearOfWalls(const eng::Vec3& target, const eng::Vec3& wanted);

    float heading_ = 0;    // the car's yaw, smoothed, degrees
    float orbitYaw_ = 0;   // the player's swing, degrees
    bool placed_ = false;  // the first placement snaps
};

}  // namespace pkg
