#include "packages/vehicle/CarController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "packages/vehicle/DriveInput.h"

namespace pkg {

namespace {

constexpr float kStandingKmh = 1;       // slower than this the car counts as standing
constexpr float kReverseForceShare = 0.6f;
constexpr float kGovernorShare = 0.08f;  // the engine fades out over the last 8% of top speed
constexpr float kHandbrakeGrip = 0.5f;   // rear grip share while the handbrake is held
constexpr float kFrontGrip = 0.92f;      // the front lets go first at the limit: a little understeer
constexpr float kHarmlessSpeed = 3;      // m/s: bumps slower than this leave no damage
constexpr float kDamagePerSpeed = 2;     // damage per m/s above that
constexpr float kDarkestShade = 0.4f;    // the body's brightness at full damage
constexpr float kSuspensionForceLimit = 3;  // per wheel, in multiples of the car's weight

// Where a ray from `from` to `to` enters a box, as a share of the way; Bullet's own ray test
// against convex shapes loses centimetres on boxes as large as a road, which shakes the wheels.
bool rayIntoBox(const btTransform& box, const btVector3& half, const btVector3& from, const btVector3& to,
                btScalar& fraction, btVector3& normal) {
    const btVector3 a = box.invXform(from), d = box.invXform(to) - a;
    btScalar enter = 0, leave = 1;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (std::fabs(a[i]) > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (enterAxis < 0) return false;  // starts inside
    btVector3 n(0, 0, 0);
    n[enterAxis] = d[enterAxis] > 0 ? -1 : 1;
    fraction = enter;
    normal = box.getBasis() * n;
    return true;
}

// Wheel rays that pass through the car itself and through trigger volumes.
struct WheelRaycaster : btVehicleRaycaster {
    WheelRaycaster(btCollisionWorld& w, const btCollisionObject& c) : world(w), chassis(c) {}
    btCollisionWorld& world;
    const btCollisionObject& chassis;

    // Bullet's closest hit, leaving plain boxes aside for the exact test.
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        Ray(const btVector3& from, const btVector3& to, const btCollisionObject& skip)
            : ClosestRayResultCallback(from, to), skip_(skip) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == &skip_ || !o->hasContactResponse() || !ClosestRayResultCallback::needsCollision(proxy)) return false;
            if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
            boxes.push_back(o);
            return false;
        }
        const btCollisionObject& skip_;
        mutable std::vector<const btCollisionObject*> boxes;
    };

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Ray ray(from, to, chassis);
        world.rayTest(from, to, ray);
        const btCollisionObject* hit = ray.hasHit() ? ray.m_collisionObject : nullptr;
        btScalar fraction = ray.m_closestHitFraction;
        btVector3 normal = ray.m_hitNormalWorld;
        for (const btCollisionObject* box : ray.boxes) {
            btScalar f = 1;
            btVector3 n;
            const auto* shape = static_cast<const btBoxShape*>(box->getCollisionShape());
            if (rayIntoBox(box->getWorldTransform(), shape->getHalfExtentsWithMargin(), from, to, f, n) && f < fraction) {
                hit = box;
                fraction = f;
                normal = n;
            }
        }
        // The vehicle pushes against what it stands on, which must be a rigid body.
        auto* ground = hit ? const_cast<btRigidBody*>(btRigidBody::upcast(hit)) : nullptr;
        if (!ground) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, fraction);
        result.m_hitNormalInWorld = normal.normalized();
        result.m_distFraction = fraction;
        return ground;
    }
};

float approach(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

// 1 below the governor's band, fading to 0 at the top speed.
float governor(float speedKmh, float topKmh) {
    return std::clamp((topKmh - speedKmh) / (topKmh * kGovernorShare), 0.f, 1.f);
}

}  // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

void CarController::bind(eng::Binder<CarController>& b) {
    b.field("wheelFrontLeft", &CarController::wheelFrontLeft)
        .field("wheelFrontRight", &CarController::wheelFrontRight)
        .field("wheelRearLeft", &CarController::wheelRearLeft)
        .field("wheelRearRight", &CarController::wheelRearRight)
        .field("input", &CarController::input)
        .field("motorForce", &CarController::motorForce)
        .field("brakeForce", &CarController::brakeForce)
        .field("handbrakeForce", &CarController::handbrakeForce)
        .field("topSpeedKmh", &CarController::topSpeedKmh)
        .field("reverseTopSpeedKmh", &CarController::reverseTopSpeedKmh)
        .field("maxSteerAngle", &CarController::maxSteerAngle)
        .field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
        .field("steerFadeKmh", &CarController::steerFadeKmh)
        .field("steerSpeed", &CarController::steerSpeed)
        .field("wheelRadius", &CarController::wheelRadius)
        .field("suspensionRestLength", &CarController::suspensionRestLength)
        .field("suspensionStiffness", &CarController::suspensionStiffness)
        .field("suspensionCompression", &CarController::suspensionCompression)
        .field("suspensionRelaxation", &CarController::suspensionRelaxation)
        .field("wheelGrip", &CarController::wheelGrip)
        .field("rollInfluence", &CarController::rollInfluence)
        .field("downforce", &CarController::downforce)
        .field("airDrag", &CarController::airDrag)
        .field("coastDeceleration", &CarController::coastDeceleration)
        .field("canControl", &CarController::canControl)
        .field("useDamage", &CarController::useDamage)
        .field("damage", &CarController::damage)
        .field("bodyRenderer", &CarController::bodyRenderer)
        .handler("DamageKullan", &CarController::DamageKullan);
}

eng::Rigidbody* CarController::body() const {
    eng::Rigidbody* rb = object().get<eng::Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

float CarController::steeringLock(float kmh) const {
    const float share = kmh / std::max(steerFadeKmh, 1.f);
    return highSpeedSteerAngle + (maxSteerAngle - highSpeedSteerAngle) / (1 + share * share);
}

float CarController::speedKmh() const {
    const eng::Rigidbody* rb = body();
    return rb ? glm::dot(rb->velocity(), object().forward()) * 3.6f : 0.f;
}

void CarController::onStart() {
    if (!input) input = object().get<DriveInput>();
    const eng::Quat toCar = glm::inverse(object().rotation());
    const auto all = wheels();
    int missing = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i]) {
            ++missing;
            continue;
        }
        restPositions_[i] = toCar * (all[i]->position() - object().position());
        restRotations_[i] = toCar * all[i]->rotation();
    }
    if (missing > 0)
        eng::Log::diagnostic(object().path() + ": CarController lacks " + std::to_string(missing) +
                             " of its 4 wheels; the car runs on the others");
    if (bodyRenderer) bodyColor_ = bodyRenderer->color();
}

void CarController::onDisable() {
    vehicle_.reset();
    contacts_.clear();
    chassis_ = nullptr;
}

void CarController::buildVehicle(btRigidBody& chassis) {
    const eng::Rigidbody& rb = *body();
    raycaster_ = std::make_unique<WheelRaycaster>(engine().physics().bullet(), chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionRelaxation;
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100;
    tuning.m_frictionSlip = wheelGrip;
    tuning.m_maxSuspensionForce = rb.mass * 9.81f * kSuspensionForceLimit;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
    slots_.clear();
    vehicle_->setCoordinateSystem(0, 1, 2);
    const auto all = wheels();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i]) continue;
        // Wheel rays hang from above the rest centre, in the body's centre-of-mass frame.
        const eng::Vec3 top = restPositions_[i] - rb.centerOfMass() + eng::kUp * suspensionRestLength;
        btWheelInfo& w = vehicle_->addWheel(eng::toBt(top), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspensionRestLength,
                                            wheelRadius, tuning, i < 2);
        w.m_rollInfluence = rollInfluence;
        slots_.push_back(i);
    }
    chassis.setActivationState(ACTIVE_TAG);
}

void CarController::fixedUpdate() {
    eng::Rigidbody* rb = body();
    btRigidBody* chassis = rb ? rb->bulletBody() : nullptr;
    if (chassis != chassis_) {
        vehicle_.reset();
        contacts_.clear();
        chassis_ = chassis;
        if (chassis) buildVehicle(*chassis);
    }
    // A frozen car has no mass for the springs to carry.
    if (vehicle_ && !rb->isKinematic) drive(engine().time().fixedDeltaTime());
}

void CarController::drive(float dt) {
    float throttle = 0, brake = 0, steerInput = 0;
    bool handbrake = false;
    if (canControl && input) {
        throttle = input->throttle();
        brake = input->brake();
        steerInput = input->steer();
        handbrake = input->handbrake();
    }
    if (throttle > 0 || brake > 0 || steerInput != 0 || handbrake) chassis_->activate();
    if (!chassis_->isActive()) return;  // parked and left alone: asleep, and so perfectly still

    const float kmh = speedKmh();
    steer_ = approach(steer_, steerInput, steerSpeed * dt);
    const float lock = steeringLock(kmh);
    const float mass = body()->mass;

    float engineForce = 0, wheelBrake = 0;  // newtons
    if (throttle > 0) {
        if (kmh < -kStandingKmh)
            wheelBrake = brakeForce * throttle;
        else
            engineForce = motorForce * throttle * governor(kmh, topSpeedKmh);
    }
    if (brake > 0) {
        if (kmh > kStandingKmh)
            wheelBrake = std::max(wheelBrake, brakeForce * brake);
        else if (throttle == 0)
            engineForce = -motorForce * kReverseForceShare * brake * governor(-kmh, reverseTopSpeedKmh);
    }
    if (engineForce == 0 && wheelBrake == 0)
        wheelBrake = std::fabs(kmh) < kStandingKmh ? brakeForce : mass * coastDeceleration / 4;

    lockedSpin_.resize(static_cast<std::size_t>(vehicle_->getNumWheels()));
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        btWheelInfo& w = vehicle_->getWheelInfo(i);
        const bool rear = !w.m_bIsFrontWheel;
        const bool locked = rear && handbrake;
        if (!rear) vehicle_->setSteeringValue(glm::radians(lock) * steer_, i);
        // Bullet forgets a wheel's brake while an engine force drives it, so the handbrake takes
        // the engine off the rear wheels: under throttle too they lock and slide at once.
        vehicle_->applyEngineForce(rear && !locked ? engineForce / 2 : 0, i);
        vehicle_->setBrake((locked ? handbrakeForce : wheelBrake) * dt, i);  // Bullet takes an impulse
        w.m_frictionSlip = rear ? (locked ? wheelGrip * kHandbrakeGrip : wheelGrip) : wheelGrip * kFrontGrip;
        lockedSpin_[static_cast<std::size_t>(i)] = float(w.m_rotation);
    }
    const btVector3 v = chassis_->getLinearVelocity();
    const float speed = v.length();
    chassis_->applyCentralForce(-v * speed * airDrag);
    chassis_->applyCentralForce(eng::toBt(-object().up() * downforce * speed * speed));
    vehicle_->updateVehicle(dt);
    // Bullet rolls every wheel on the ground with the road beneath it; a locked one stands still.
    for (int i = 0; handbrake && i < vehicle_->getNumWheels(); ++i) {
        btWheelInfo& w = vehicle_->getWheelInfo(i);
        if (w.m_bIsFrontWheel) continue;
        w.m_rotation = btScalar(lockedSpin_[static_cast<std::size_t>(i)]);
        w.m_deltaRotation = 0;
    }
    noteContacts();
}

// Steered about the car's up, leaning by the camber, spun about its own axle: in that order, so
// that the lean stays put while the wheel turns.
eng::Quat CarController::wheelRotation(std::size_t slot, float steerDegrees, float spinDegrees) const {
    return object().rotation() * eng::angleAxis(steerDegrees, eng::kUp) * eng::angleAxis(-camber_[slot], eng::kForward) *
           eng::angleAxis(spinDegrees, eng::kRight) * restRotations_[slot];
}

void CarController::update() {
    if (!vehicle_) return;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        const std::size_t slot = slots_[static_cast<std::size_t>(i)];
        eng::Object* wheel = wheels()[slot];
        vehicle_->updateWheelTransform(i, false);
        wheel->setPosition(eng::fromBt(vehicle_->getWheelTransformWS(i).getOrigin()));
        wheel->setRotation(wheelRotation(slot, glm::degrees(w.m_steering), glm::degrees(w.m_rotation)));
    }
}

// Read right after the step: placing the wheels for drawing clears Bullet's contact flags.
void CarController::noteContacts() {
    contacts_.clear();
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        const bool onGround = w.m_raycastInfo.m_isInContact;
        contacts_.push_back({eng::fromBt(w.m_raycastInfo.m_contactPointWS), onGround,
                             onGround ? std::clamp(1 - float(w.m_skidInfo), 0.f, 1.f) : 0.f});
    }
}

float CarController::drivenWheelKmh() const {
    if (!vehicle_) return 0;
    float sum = 0;
    int driven = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        if (w.m_bIsFrontWheel) continue;
        // Bullet keeps each wheel's turn over the last step, in radians.
        sum += float(w.m_deltaRotation) * w.m_wheelsRadius / eng::Time::kFixedStep * 3.6f;
        ++driven;
    }
    return driven > 0 ? sum / float(driven) : 0.f;
}

void CarController::setCamber(const eng::Object* wheel, float degrees) {
    const auto all = wheels();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!wheel || all[i] != wheel) continue;
        camber_[i] = degrees;
        all[i]->setRotation(wheelRotation(i, 0, 0));  // seen at once, before the car first moves
        return;
    }
    eng::Log::diagnostic(object().path() + ": CarController has no such wheel to camber");
}

void CarController::onCollisionEnter(const eng::Contact& contact) {
    if (!useDamage || contact.relativeSpeed <= kHarmlessSpeed) return;
    damage = std::min(100.f, damage + (contact.relativeSpeed - kHarmlessSpeed) * kDamagePerSpeed);
    if (!bodyRenderer) return;
    const float shade = 1 - (1 - kDarkestShade) * damage / 100;
    bodyRenderer->setColor({bodyColor_.r * shade, bodyColor_.g * shade, bodyColor_.b * shade, bodyColor_.a});
}

}  // namespace pkg
