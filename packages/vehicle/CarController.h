#pragma once
// The player's car: a Bullet raycast vehicle on the car's Rigidbody, with four wheels on springs,
// engine, brakes, steering, handbrake and reverse, driven by a DriveInput. Tuned as an arcade
// police car: 0 to 100 km/h in about 8 s, about 180 km/h at the top, planted at speed.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class btRaycastVehicle;
struct btVehicleRaycaster;
class btRigidBody;

namespace eng {
class MeshRenderer;
class Rigidbody;
}  // namespace eng

namespace pkg {

class DriveInput;

class CarController : public eng::Component {
public:
    static void bind(eng::Binder<CarController>& b);
    CarController();
    ~CarController() override;

    // Wheel objects, children of the car: their places at set-up are the wheel centres at rest,
    // and each frame they are moved, steered and spun with the simulated wheels.
    eng::Object* wheelFrontLeft = nullptr;
    eng::Object* wheelFrontRight = nullptr;
    eng::Object* wheelRearLeft = nullptr;
    eng::Object* wheelRearRight = nullptr;
    DriveInput* input = nullptr;  // the DriveInput on the car when not set

    // Tuning.
    float motorForce = 5400;       // newtons at the rear wheels, together
    float brakeForce = 4000;       // newtons per wheel at full brake
    float handbrakeForce = 6000;   // newtons per rear wheel
    float topSpeedKmh = 180;
    float reverseTopSpeedKmh = 35;
    float maxSteerAngle = 35;       // degrees, standing still
    float highSpeedSteerAngle = 8;  // degrees, approached at speed
    float steerFadeKmh = 30;        // the lock is halfway between the two at this speed
    float steerSpeed = 4;           // full lock takes 1/steerSpeed s
    float wheelRadius = 0.36f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 40;  // per kilogram of car, so the same for any mass
    float suspensionCompression = 4;
    float suspensionRelaxation = 5;
    float wheelGrip = 1.6f;  // friction coefficient of the tyres
    float rollInfluence = 0.05f;  // below 1 keeps cornering forces from rolling the car over
    float downforce = 1.2f;       // newtons per (m/s)^2, presses the car down at speed
    float airDrag = 0.35f;        // newtons per (m/s)^2
    float coastDeceleration = 0.8f;  // m/s^2 of engine braking with no throttle

    bool canControl = true;  // off: the driving input is ignored and the car rolls to a stop
    bool useDamage = false;  // on: collisions raise `damage`, which darkens `bodyRenderer`
    float damage = 0;        // 0 .. 100
    eng::MeshRenderer* bodyRenderer = nullptr;

    // The damage button. The game's own handler, kept here because it acts on this component.
    void DamageKullan() { useDamage = true; }

    // Full lock at this speed, degrees: all of it standing still, falling off quickly with speed
    // so that full lock at town speeds turns the car without throwing it at the kerb.
    float steeringLock(float kmh) const;
    // Signed speed along the car's nose, km/h; negative while reversing.
    float speedKmh() const;
    // The car's own Rigidbody while it takes part; nullptr otherwise.
    eng::Rigidbody* body() const;

    // How one wheel meets the road after the last physics step.
    struct WheelContact {
        eng::Vec3 point{0};  // where the tyre touches, world space
        bool onGround = false;
        float slide = 0;  // 0 while the tyre grips, towards 1 the harder it slides
    };
    const std::vector<WheelContact>& wheelContacts() const { return contacts_; }
    // Road speed of the driven (rear) wheels' rims, km/h: what the gearbox turns into revs.
    float drivenWheelKmh() const;

    // Tilts a wheel about the car's long axis, degrees; outside the spin, so a cambered wheel
    // rolls true instead of wobbling. `wheel` is one of the four wheel objects.
    void setCamber(const eng::Object* wheel, float degrees);

    void onStart() override;
    void fixedUpdate() override;
    void update() override;
    void onDisable() override;
    void onCollisionEnter(const eng::Contact& contact) override;

private:
    void buildVehicle(btRigidBody& chassis);
    void drive(float dt);
    void placeWheels();
    void noteContacts();
    eng::Quat wheelRotation(std::size_t slot, float steerDegrees, float spinDegrees) const;
    std::array<eng::Object*, 4> wheels() const {
        return {wheelFrontLeft, wheelFrontRight, wheelRearLeft, wheelRearRight};
    }

    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    btRigidBody* chassis_ = nullptr;
    std::array<eng::Vec3, 4> restPositions_{};  // wheel centres in the car's frame
    std::array<eng::Quat, 4> restRotations_{};
    std::array<float, 4> camber_{};  // degrees
    std::vector<std::size_t> slots_;  // the wheel slot of each Bullet wheel
    std::vector<WheelContact> contacts_;  // of each Bullet wheel, taken right after its step
    std::vector<float> lockedSpin_;  // each wheel's turn before the step, kept by a locked wheel
    float steer_ = 0;  // smoothed, -1..1
    eng::Color bodyColor_;
};

}  // namespace pkg
