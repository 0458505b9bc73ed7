#pragma once
// Physics bodies and colliders. See PhysicsWorld.h for how they become Bullet objects and who
// hears their contacts.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class btCollisionShape;
class btRigidBody;
class btPairCachingGhostObject;
class btDiscreteDynamicsWorld;

namespace eng {

class PhysicsWorld;
struct PhysicsBody;

// A simulated body. Every solid collider on its object and on children without a Rigidbody of
// their own forms its shape; the centre of mass is the volume-weighted centre of those colliders.
class Rigidbody : public Component {
public:
    static void bind(Binder<Rigidbody>& b);
    float mass = 1;
    bool isKinematic = false;  // moved only by setting its object's transform
    bool useGravity = true;
    float drag = 0;  // linear damping per second, 0..1

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    // Freezing keeps the body where it is and stops it; thawing lets it fall from rest.
    void setKinematic(bool kinematic);

    // The Bullet body once the next physics step has built it; nullptr before, or while disabled.
    // Its transform is at the centre of mass, which sits at `centerOfMass()` in the object's frame.
    btRigidBody* bulletBody() const { return bullet_; }
    Vec3 centerOfMass() const { return centerOfMass_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsBody;
    btRigidBody* bullet_ = nullptr;
    bool registered_ = false;
    bool appliedKinematic_ = false;
    bool appliedGravity_ = true;
    float appliedDrag_ = 0;
    Vec3 pendingVelocity_{0};
    Vec3 centerOfMass_{0};
    std::uint64_t order_ = 0;  // when it was last enabled: bodies are built in this order
    std::size_t slot_ = 0;     // in the physics world's list
    bool marked_ = false;      // waiting for the next step's rebuild
};

// Shared part of every collider. `center` is in the object's local space and scales with it;
// the object's scale when the collider is enabled sizes the shape.
class Collider : public Component {
public:
    Vec3 center{0};
    bool isTrigger = false;  // reports overlaps, pushes nothing; read when the collider is enabled

    // The Rigidbody whose body this collider belongs to or rides on; nullptr for a static one.
    Rigidbody* attachedRigidbody() const { return owner_; }

    // A Bullet shape in the collider's own frame, scaled; nullptr when it cannot be made.
    virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;
    virtual float volume(Vec3 scale) const = 0;
    // Triangle meshes are static only.
    virtual bool canMove() const { return true; }
    // A ghost is moved by its own component through Bullet (a character controller): it is
    // built on its own as a ghost object, whatever Rigidbody is above it, and the world hands it
    // to its collider once it is in Bullet's world and takes it back before it is removed.
    virtual bool isGhost() const { return false; }
    virtual void ghostAdded(btPairCachingGhostObject&, btDiscreteDynamicsWorld&) {}
    virtual void ghostRemoving(btPairCachingGhostObject&, btDiscreteDynamicsWorld&) {}

    void onEnable() override;
    void onDisable() override;

protected:
    template <class T>
    static void bindShared(Binder<T>& b) {
        b.field("center", static_cast<Vec3 T::*>(&T::center));
        b.field("isTrigger", static_cast<bool T::*>(&T::isTrigger));
    }

private:
    friend class PhysicsWorld;
    friend struct PhysicsBody;
    std::uint32_t id_ = 0;  // stable order of contact reports
    bool registered_ = false;
    bool skipped_ = false;  // a mesh under a Rigidbody, told about once
    Rigidbody* owner_ = nullptr;
    Rigidbody* partOf_ = nullptr;   // the Rigidbody whose built body holds this solid
    PhysicsBody* alone_ = nullptr;  // this collider's own built body
    std::uint64_t order_ = 0;       // when it was last enabled: the order of a body's parts
    std::size_t slot_ = 0;          // in the physics world's list
    bool marked_ = false;           // waiting for the next step's rebuild
};

class BoxCollider : public Collider {
public:
    static void bind(Binder<BoxCollider>& b);
    Vec3 size{1};
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    float volume(Vec3 scale) const override;
};

class SphereCollider : public Collider {
public:
    static void bind(Binder<SphereCollider>& b);
    float radius = 0.5f;
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    float volume(Vec3 scale) const override;
};

// Upright along the object's local Y; `height` includes the two caps.
class CapsuleCollider : public Collider {
public:
    static void bind(Binder<CapsuleCollider>& b);
    float radius = 0.5f;
    float height = 2;
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    float volume(Vec3 scale) const override;
};

// A static triangle mesh from the engine's mesh library, for the city.
class MeshCollider : public Collider {
public:
    static void bind(Binder<MeshCollider>& b);
    MeshName mesh;
    std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
    float volume(Vec3) const override { return 0; }
    bool canMove() const override { return false; }
};

}  // namespace eng
