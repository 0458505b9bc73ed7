#pragma once
// Plays a walker's Animator from how fast its object moves over the ground: "Walk" at a pace
// that keeps the feet with the ground, "Idle" when it stands, "Jump" in the air when a
// character controller says so.
#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace pkg {
class CharacterController;
}

namespace game {

class WalkAnimation : public eng::Component {
public:
    static void bind(eng::Binder<WalkAnimation>& b);
    float strideSpeed = 1.6f;  // units/s over the ground at which "Walk" plays at its own pace
    float standingSpeed = 0.2f;  // slower than this counts as standing

    void onStart() override;
    void update() override;

private:
    eng::Animator* animator_ = nullptr;
    pkg::CharacterController* character_ = nullptr;
    eng::Vec3 lastPosition_{0};
};

}  // namespace game
