#pragma once
// The game's chase camera: the vehicle package's rig, bound to the police car that "whichCar"
// names, aimed at that car's look-at point, with a field of view that widens with speed.
#include "engine/core/TypeRegistry.h"
#include "packages/vehicle/CarCamera.h"

namespace game {

// Nine police car models can carry the chase camera, more than the four the lights know.
inline constexpr int kCameraCarCount = 9;
// The speed, km/h, at which the view is at its widest.
inline constexpr float kWidestViewSpeed = 150;

class OyunKamerasi : public pkg::CarCamera {
public:
    static void bind(eng::Binder<OyunKamerasi>& b);

    eng::Object* oyuncu = nullptr;        // the player car
    eng::Object* oyuncuLookAt = nullptr;  // the point on it the view faces
    float playerSpeed = 0;                // km/h, smoothed

    void onCreate() override;
    void update() override;
    void lateUpdate() override;
};

}  // namespace game
