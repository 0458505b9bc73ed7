/*
 * Picks a walker's animation state from the distance its object moved since the last frame, so it
 * follows the real movement and not the input.
 */
#include "game/vehicle/WalkAnimation.h"

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "packages/character/CharacterController.h"

namespace game {

namespace {
constexpr const char* kIdle = "Idle";
constexpr const char* kWalk = "Walk";
constexpr const char* kJump = "Jump";
}  // namespace

void WalkAnimation::bind(eng::Binder<WalkAnimation>& b) {
    b.field("strideSpeed", &WalkAnimation::strideSpeed).field("standingSpeed", &WalkAnimation::standingSpeed);
}

void WalkAnimation::onStart() {
    animator_ = object().get<eng::Animator>();
    character_ = object().get<pkg::CharacterController>();
    lastPosition_ = object().position();
}

void WalkAnimation::update() {
    const float dt = engine().time().deltaTime();
    const eng::Vec3 position = object().position();
    const eng::Vec3 moved = position - lastPosition_;
    // Stored before the early return, so that movement in a skipped frame is not counted in the
    // next one's speed.
    lastPosition_ = position;
    if (!animator_ || dt <= 0) return;
    const float speed = glm::length(eng::Vec2(moved.x, moved.z)) / dt;
    const char* state = character_ && !character_->onGround() ? kJump : speed < standingSpeed ? kIdle : kWalk;
    if (animator_->state() != state) animator_->play(state);
    // Moving 0.04 units in 0.02 s is 2 units/s, so "Walk" plays at 2 / 1.6 = 1.25.
    animator_->speed = state == kWalk && strideSpeed > 0 ? speed / strideSpeed : 1.f;
}

}  // namespace game
