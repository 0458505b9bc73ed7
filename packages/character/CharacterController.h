#pragma once
// A walking character on Bullet's kinematic character controller: an upright capsule ghost that
// walks, steps up kerbs, slides along walls, falls and jumps against the scene's colliders. It
// walks relative to the main camera's heading (forward along the camera's view flattened onto
// the ground, sideways along its right), takes its requests from the CharacterInput on its
// object, and turns to face the way it walks.
#include <memory>

#include "engine/physics/PhysicsComponents.h"

class btKinematicCharacterController;

namespace pkg {

class CharacterInput;

class CharacterController : public eng::Collider {
public:
    static void bind(eng::Binder<CharacterController>& b);
    CharacterController();
    ~CharacterController() override;

    float radius = 0.3f;
    float height = 1.8f;      // caps included
    float walkSpeed = 4;      // units/s at full input
    float jumpSpeed = 5;      // units/s upwards at take-off
    float stepHeight = 0.35f;
    float gravity = 9.81f;
    float turnRate = 10;      // fraction of the remaining turn per second

    // The walking speed over the ground of the last physics step, units/s.
    float groundSpeed() const { return groundSpeed_; }
    bool onGround() const;

    std::unique_ptr<btCollisionShape> makeShape(eng::Vec3 scale) const override;
    float volume(eng::Vec3 scale) const override;
    bool isGhost() const override { return true; }
    void ghostAdded(btPairCachingGhostObject& ghost, btDiscreteDynamicsWorld& world) override;
    void ghostRemoving(btPairCachingGhostObject& ghost, btDiscreteDynamicsWorld& world) override;

    void onStart() override;
    void fixedUpdate() override;
    void update() override;

private:
    eng::Vec3 walkDirection() const;
    CharacterInput* input_ = nullptr;
    std::unique_ptr<btKinematicCharacterController> controller_;
    eng::Vec3 heading_{0};  // the way it last walked, flat; zero until it has
    eng::Vec3 lastPosition_{0};
    float groundSpeed_ = 0;
};

}  // namespace pkg
