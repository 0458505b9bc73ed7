/*
 * Moves an upright capsule through Bullet's character controller and turns the object towards its
 * walk. The controller exists only between ghostAdded and ghostRemoving, so the code that uses it
 * checks for null or runs inside that span. Each fixed step measures the speed reached, then hands
 * Bullet the walk and any jump; the heading stored there is what the per-frame update turns
 * towards.
 */
#include "packages/character/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/render/RenderComponents.h"
#include "packages/character/CharacterInput.h"

namespace pkg {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMaxSlopeDegrees = 50;
constexpr float kSmallest = 0.01f;

// Gives a unit vector on the ground, or exactly zero for a nearly vertical input, which is why
// callers can compare the result with zero.
eng::Vec3 flat(eng::Vec3 v) {
    v.y = 0;
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : eng::Vec3(0);
}

}  // namespace

// Half the default height of 1.8, which puts the capsule's foot at the object's origin.
CharacterController::CharacterController() { center = {0, 0.9f, 0}; }
CharacterController::~CharacterController() = default;

void CharacterController::bind(eng::Binder<CharacterController>& b) {
    bindShared(b);
    b.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("walkSpeed", &CharacterController::walkSpeed)
        .field("jumpSpeed", &CharacterController::jumpSpeed)
        .field("stepHeight", &CharacterController::stepHeight)
        .field("gravity", &CharacterController::gravity)
        .field("turnRate", &CharacterController::turnRate);
}

// Bullet's capsule height leaves out the caps: 1.8 high with radius 0.3 gives 1.2. The wider
// horizontal scale sets the radius, and the lower limit keeps a squat or zero-scaled capsule from
// a height of zero or less.
std::unique_ptr<btCollisionShape> CharacterController::makeShape(eng::Vec3 scale) const {
    const float r = std::max(kSmallest, radius * std::max(std::fabs(scale.x), std::fabs(scale.z)));
    const float h = std::max(kSmallest, height * std::fabs(scale.y) - 2 * r);
    return std::make_unique<btCapsuleShape>(r, h);
}

// A cylinder plus the two caps as one ball: about 0.45 at the default size.
float CharacterController::volume(eng::Vec3 scale) const {
    const float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float h = std::max(0.f, height * std::fabs(scale.y) - 2 * r);
    return kPi * r * r * (h + 4.f / 3.f * r);
}

void CharacterController::ghostAdded(btPairCachingGhostObject& ghost, btDiscreteDynamicsWorld& world) {
    auto* shape = static_cast<btConvexShape*>(ghost.getCollisionShape());
    // Bullet's controller turns its ghost from its own default up to the one given: the capsule
    // would lie on its side.
    const btTransform upright = ghost.getWorldTransform();
    // Step height, gravity and slope are handed over only here, so changing those fields later has
    // no effect until the ghost is added again. The cast above relies on makeShape returning a
    // convex shape.
    controller_ = std::make_unique<btKinematicCharacterController>(&ghost, shape, stepHeight, btVector3(0, 1, 0));
    ghost.setWorldTransform(upright);
    controller_->setGravity(btVector3(0, -gravity, 0));
    controller_->setJumpSpeed(jumpSpeed);
    controller_->setMaxSlope(kMaxSlopeDegrees * kPi / 180);
    world.addAction(controller_.get());
}

// The controller points at the ghost and is listed in the world, so it leaves the world before it
// is freed.
void CharacterController::ghostRemoving(btPairCachingGhostObject&, btDiscreteDynamicsWorld& world) {
    world.removeAction(controller_.get());
    controller_.reset();
}

bool CharacterController::onGround() const { return controller_ && controller_->onGround(); }

void CharacterController::onStart() {
    input_ = object().get<CharacterInput>();
    lastPosition_ = object().position();
}

// Keeps the length of the input, so half a push walks at half speed. Without a main camera the
// object's own axes are used.
eng::Vec3 CharacterController::walkDirection() const {
    if (!input_) return eng::Vec3(0);
    const eng::Vec2 move = input_->move();
    const eng::Camera* camera = eng::mainCamera(scene());
    const eng::Object& view = camera ? camera->object() : object();
    eng::Vec3 forward = flat(view.forward());
    if (forward == eng::Vec3(0)) forward = flat(view.up());  // looking straight down
    const eng::Vec3 right = flat(view.right());
    return forward * move.y + right * move.x;
}

void CharacterController::fixedUpdate() {
    const eng::Vec3 position = object().position();
    // Taken from the distance really covered, so it drops when a wall holds the character back;
    // height changes do not count.
    groundSpeed_ = glm::length(eng::Vec2(position.x - lastPosition_.x, position.z - lastPosition_.z)) / eng::Time::kFixedStep;
    lastPosition_ = position;
    if (!controller_) return;
    const eng::Vec3 walk = walkDirection();
    // Kept when the input stops, so that a turn already begun is finished.
    if (glm::length(walk) > 0.01f) heading_ = flat(walk);
    // Bullet wants the displacement per step, not a speed: 4 units/s with a step of 0.02 s would
    // be 0.08.
    controller_->setWalkDirection(eng::toBt(walk * (walkSpeed * eng::Time::kFixedStep)));
    if (input_ && input_->jumping() && controller_->canJump()) controller_->jump(btVector3(0, jumpSpeed, 0));
}

void CharacterController::update() {
    if (heading_ == eng::Vec3(0)) return;
    const float dt = subsystem<eng::Time>().deltaTime();
    const eng::Quat want = eng::lookRotation(heading_);
    // The absolute value is needed because q and -q are the same rotation.
    if (std::fabs(glm::dot(want, object().rotation())) > 0.99999f) return;
    // At a turn rate of 10 and a frame of 0.02 s this covers 0.2 of the remaining turn; the limit
    // of 1 stops a long frame from overshooting.
    object().setRotation(glm::slerp(object().rotation(), want, std::min(1.f, turnRate * dt)));
}

}  // namespace pkg
