#pragma once
// Rigid bodies, colliders and contact reports for the active scene, on Bullet.
//
// Bodies. A Rigidbody and the solid colliders on its object and on children without a Rigidbody
// of their own make one Bullet body; a dynamic one writes its simulated pose back to its object,
// a kinematic one follows its object's transform. A collider with no Rigidbody above it is
// static, but still follows its object when the object is moved. A trigger collider is always an
// object of its own that follows its object; it belongs to the Rigidbody above it, if any.
// A ghost collider (a character's capsule) is a Bullet ghost object of its own: it follows its
// object when the object is moved, its owner moves it through Bullet during the step, and the
// step writes where it ended back to its object's position.
// Bodies are built, rebuilt and removed at the start of the next step after a component is
// enabled or disabled.
//
// Contacts. Two colliders are in contact while Bullet holds touching points between them (its
// persistent manifolds, so a resting contact stays one contact); a pair with a trigger is
// tested afresh each step, so that it ends on the step the two part. Only pairs with a Rigidbody on
// at least one side count, never two colliders of the same Rigidbody; a ghost counts as a
// dynamic body. A pair with a trigger is a trigger contact; two solids are a collision when at
// least one side is dynamic.
//
// Reports, after each step, in a fixed order: first every contact that ended (a trigger hears
// onTriggerExit), then every current contact in collider order: onTriggerEnter or
// onCollisionEnter on the step it begins, onTriggerStay on each later step. A contact ends once,
// whatever ended it: moving apart, a collider or body disabled, its object deactivated or
// destroyed.
//
// Who hears a report: every active and enabled component on the collider's object, then on its
// Rigidbody's object when that is another object. `Contact::other` is the other collider's
// object. For collisions `point` is on the other collider, `normal` points from the other
// collider towards this one, and `relativeSpeed` is the speed of the two bodies towards or past
// each other at that point just before the step; a trigger's reports leave them zero.
#include <memory>

#include "engine/core/Math.h"

class btDiscreteDynamicsWorld;

namespace eng {

class Scene;
class Rigidbody;
class Collider;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: carries moved objects' bodies along, simulates, then reports contacts.
    void step(Scene& scene, float dt);
    // Forgets every body; called before a scene is replaced.
    void clear();

    // Bullet's world, for packages that simulate on top of it (vehicles cast their wheel rays).
    btDiscreteDynamicsWorld& bullet();

    // How far along the segment from `from` to `to` (0..1) it first meets a solid static collider
    // (walls, buildings); 1 when it meets none. Bodies built in the last step only.
    float castStatic(const Vec3& from, const Vec3& to);

    // Components call these when they are enabled and disabled.
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    // Switches a built body between dynamic and kinematic at once.
    void applyKinematic(Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
