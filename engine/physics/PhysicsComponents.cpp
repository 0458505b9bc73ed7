/*
 * Turns collider settings into Bullet shapes and volumes, and passes body changes on to
 * PhysicsWorld. Enabling or disabling a component only registers the change there; the next step
 * builds or drops the Bullet objects, calling makeShape and volume with the object's world scale.
 * Volumes weight the centre of mass of a Rigidbody's compound. Until a body is built, velocity
 * lives in a pending field that the build consumes.
 */
#include "engine/physics/PhysicsComponents.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/render/Mesh.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSmallest = 0.001f;  // Bullet shapes need some size

float maxOf(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

// Keeps the triangles alive as long as the shape that reads them.
struct TriangleHolder {
    std::unique_ptr<btTriangleMesh> triangles;
};
// The holder must stay the first base: bases are constructed in order and destroyed in reverse, so
// the triangles exist before Bullet builds its tree over them and outlive the shape that points at
// them.
struct OwnedMeshShape : TriangleHolder, btBvhTriangleMeshShape {
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> t)
        : TriangleHolder{std::move(t)}, btBvhTriangleMeshShape(triangles.get(), true) {}
};

}  // namespace

void Rigidbody::bind(Binder<Rigidbody>& b) {
    b.field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag);
}

Vec3 Rigidbody::velocity() const { return bullet_ ? fromBt(bullet_->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::setVelocity(Vec3 v) {
    if (!bullet_) {
        pendingVelocity_ = v;
        return;
    }
    // A kinematic body gets its velocity from how its object moved, worked out each step, so a
    // value set here is dropped.
    if (appliedKinematic_) return;
    bullet_->setLinearVelocity(toBt(v));
    // A sleeping body is not integrated, so without waking it the new velocity would move nothing.
    bullet_->activate();
}

Vec3 Rigidbody::angularVelocity() const { return bullet_ ? fromBt(bullet_->getAngularVelocity()) : Vec3(0); }

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    // A built body switches at once; for one not built yet this does nothing, and the build reads
    // the flag.
    subsystem<PhysicsWorld>().applyKinematic(*this);
}

void Rigidbody::onEnable() { subsystem<PhysicsWorld>().add(*this); }
void Rigidbody::onDisable() { subsystem<PhysicsWorld>().remove(*this); }

void Collider::onEnable() { subsystem<PhysicsWorld>().add(*this); }
void Collider::onDisable() { subsystem<PhysicsWorld>().remove(*this); }

void BoxCollider::bind(Binder<BoxCollider>& b) {
    bindShared(b);
    b.field("size", &BoxCollider::size);
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale) const {
    // Negative sizes or scales count as positive. Size 1 at scale (2, 1, 1) gives half extents (1,
    // 0.5, 0.5) and margin 0.04; a smallest half extent of 0.05 brings the margin down to 0.01.
    const Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(kSmallest));
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // Bullet's default margin rounds small boxes off; keep it well inside the box.
    shape->setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
    return shape;
}

// Not clamped as the shape is: a box with a zero side has volume 0 and so no pull on the centre of
// mass.
float BoxCollider::volume(Vec3 scale) const {
    const Vec3 s = glm::abs(size * scale);
    return s.x * s.y * s.z;
}

void SphereCollider::bind(Binder<SphereCollider>& b) {
    bindShared(b);
    b.field("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale) const {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    return std::make_unique<btSphereShape>(std::max(kSmallest, std::fabs(radius) * maxOf(glm::abs(scale))));
}

float SphereCollider::volume(Vec3 scale) const {
    const float r = std::fabs(radius) * maxOf(glm::abs(scale));
    return 4.f / 3.f * kPi * r * r * r;
}

void CapsuleCollider::bind(Binder<CapsuleCollider>& b) {
    bindShared(b);
    b.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

namespace {
// Radius and straight middle length of a capsule, after scaling.
std::pair<float, float> capsuleSize(float radius, float height, Vec3 scale) {
    const Vec3 s = glm::abs(scale);
    const float r = std::max(kSmallest, std::fabs(radius) * std::max(s.x, s.z));
    // Radius 0.5 and height 2 unscaled leave a middle of 1. At scale (3, 1, 1) the radius is 1.5
    // and 2 - 3 clamps to 0, leaving a sphere of radius 1.5, taller than the height asked for.
    const float middle = std::max(0.f, std::fabs(height) * s.y - 2 * r);
    return {r, middle};
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale) const {
    const auto [r, middle] = capsuleSize(radius, height, scale);
    return std::make_unique<btCapsuleShape>(r, middle);
}

float CapsuleCollider::volume(Vec3 scale) const {
    const auto [r, middle] = capsuleSize(radius, height, scale);
    return kPi * r * r * middle + 4.f / 3.f * kPi * r * r * r;
}

void MeshCollider::bind(Binder<MeshCollider>& b) {
    bindShared(b);
    b.field("mesh", &MeshCollider::mesh);
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale) const {
    const MeshLibrary& meshes = subsystem<MeshLibrary>();
    const MeshId id = meshes.find(mesh);
    const MeshData* data = id == kNoMesh ? nullptr : &meshes.get(id);
    if (!data || data->indices.size() < 3) {
        Log::diagnostic(object().path() + ": MeshCollider: " +
                        (data ? "mesh '" + mesh + "' has no triangles" : "no mesh named '" + mesh + "'"));
        // An empty shape rather than null, so the body is still built but touches nothing.
        return std::make_unique<btEmptyShape>();
    }
    auto triangles = std::make_unique<btTriangleMesh>();
    const auto& v = data->vertices;
    const auto& ix = data->indices;
    // Scale is baked into the vertices, so the shape itself stays unscaled. An index past the end
    // reads as the origin instead of out of bounds.
    auto at = [&](std::uint32_t i) { return toBt((i < v.size() ? v[i].position : Vec3(0)) * scale); };
    // Leftover indices that do not fill a triangle are ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < ix.size(); i += 3) triangles->addTriangle(at(ix[i]), at(ix[i + 1]), at(ix[i + 2]));
    return std::make_unique<OwnedMeshShape>(std::move(triangles));
}

}  // namespace eng
