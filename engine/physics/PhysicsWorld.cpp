#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxOverlap.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsComponents.h"

namespace eng {

namespace {

constexpr float kAngularDamping = 0.05f;
constexpr float kFriction = 0.6f;
constexpr int kUnbalancedLeaves = 16;  // added to a rebuilt tree of resting bodies before it is rebuilt again
// Below this many leaves Bullet pairs them by searching every pair, which costs the cube of the count.
constexpr int kBottomUpLeaves = 8;
// A moving box's place in the broadphase reaches this share of its half size ahead of it in the
// way it moves, so that traffic moved a little each step is re-sorted and searched for new pairs
// every few steps rather than every step. Contacts still need touching points.
constexpr float kBroadphaseLookAhead = 0.5f;

Vec3 lossyScale(const Object& o) {
    const Mat4 m = o.worldMatrix();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

btTransform objectPose(const Object& o) { return btTransform(toBt(o.rotation()), toBt(o.position())); }

// A collider's own frame: its object's rotation at the scaled centre.
btTransform colliderPose(const Collider& c) {
    return btTransform(toBt(c.object().rotation()), toBt(c.object().transformPoint(c.center)));
}

btTransform shifted(const btTransform& t, Vec3 localOffset) {
    return t * btTransform(btQuaternion::getIdentity(), toBt(localOffset));
}

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

// The largest turn in one step, as its sine squared, worked out by the short series below: about
// 0.1 radians, where the series is still good to float precision.
constexpr btScalar kSmallTurnSine2 = 0.01f;

// The spin that turns `from` into `to` in `dt`, for a turn small enough; false for a larger one.
// The two bases give the turn's axis times its sine directly, and the sine the angle by a short
// series: Bullet's own way makes a quaternion and takes an arc cosine for every kinematic body
// every step, which near no turn at all is also at its least precise.
bool smallTurnSpin(const btMatrix3x3& from, const btMatrix3x3& to, btScalar dt, btVector3& spin) {
    btVector3 axisSine(0, 0, 0);
    btScalar trace = 0;
    for (int i = 0; i < 3; ++i) {
        const btVector3 a = from.getColumn(i), b = to.getColumn(i);
        axisSine += a.cross(b);
        trace += a.dot(b);
    }
    axisSine *= btScalar(0.5);
    const btScalar sine2 = axisSine.length2();
    if (sine2 > kSmallTurnSine2 || trace < 1) return false;  // a large turn, or one past a right angle
    spin = axisSine * ((1 + sine2 * (btScalar(1) / 6 + sine2 * (btScalar(3) / 40))) / dt);
    return true;
}

// What btRigidBody::saveKinematicState does, the velocities taken from the move since the last
// step; a body that did not move and was still stays as it is.
void saveKinematicMotion(btRigidBody& body, btScalar dt) {
    const btTransform& from = body.getInterpolationWorldTransform();
    const btTransform& to = body.getWorldTransform();
    const btVector3 zero(0, 0, 0);
    if (dt == 0 || (to == from && body.getLinearVelocity() == zero && body.getAngularVelocity() == zero)) return;
    btVector3 velocity = (to.getOrigin() - from.getOrigin()) / dt, spin;
    if (!smallTurnSpin(from.getBasis(), to.getBasis(), dt, spin)) btTransformUtil::calculateVelocity(from, to, dt, velocity, spin);
    body.setLinearVelocity(velocity);
    body.setAngularVelocity(spin);
    body.setInterpolationLinearVelocity(velocity);
    body.setInterpolationAngularVelocity(spin);
    body.setInterpolationWorldTransform(to);
}

}  // namespace

// A collider as a contact names it: its object, its Rigidbody's object when that is another
// one (which hears the contact too), and its id, which orders reports.
struct ContactPart {
    Object* object = nullptr;
    Object* bodyObject = nullptr;
    std::uint32_t id = 0;
};

// One Bullet collision object: a Rigidbody's compound body, or a collider on its own. It watches
// the object it follows, which links it in for the step to find when the object moves.
struct PhysicsBody : MoveWatcher {
    Rigidbody* rigidbody = nullptr;
    Collider* alone = nullptr;
    Rigidbody* ridesOn = nullptr;  // for a collider on its own: the Rigidbody above it when built
    bool trigger = false;          // for a collider on its own: whether it was a trigger when built
    std::vector<Collider*> parts;  // a Rigidbody's solid colliders, in compound child order
    std::vector<ContactPart> contactParts;  // the same, as contact collection reads them
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    Vec3 centerOfMass{0};  // in the Rigidbody object's unscaled frame
    float mass = 0;
    btVector3 inertia{0, 0, 0};
    std::uint64_t syncedVersion = 0;
    std::size_t slot = 0;  // in the world's list of bodies
    std::size_t rigidSlot = 0;  // in the world's list of built Rigidbodies
    btVector3 velocity{0, 0, 0}, spin{0, 0, 0};  // before the step, for relative speeds
    bool movedSinceBounds = false;  // a kinematic body carried along since its bounds were set

    Rigidbody* owner() const { return rigidbody ? rigidbody : ridesOn; }
    Object& follows() const { return rigidbody ? rigidbody->object() : alone->object(); }
    bool ghost() const { return alone && alone->isGhost(); }
    bool dynamic() const { return rigidbody && !rigidbody->appliedKinematic_; }
    btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
    btVector3 velocityAt(const btVector3& point) const {
        return velocity + spin.cross(point - object->getWorldTransform().getOrigin());
    }
};

// What the pair filter and contact collection read of one collision object, in a dense list
// indexed by the object's user index: a pair then reads one small record per side rather than
// the body, its components and their objects.
struct alignas(64) BodyRecord {
    enum : std::uint8_t { kTrigger = 1, kGhost = 2, kDynamic = 4, kNoParts = 8, kAlone = 16 };
    ContactPart first;                   // the collider on its own, or a compound's first child
    const ContactPart* parts = nullptr;  // a compound's children
    const Rigidbody* owner = nullptr;
    PhysicsBody* body = nullptr;
    std::uint32_t partCount = 0;
    std::uint8_t flags = 0;

    bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
    const ContactPart* partAt(int index) const {
        if (has(kAlone) || (index == 0 && partCount > 0)) return &first;
        return index > 0 && static_cast<std::uint32_t>(index) < partCount ? &parts[index] : nullptr;
    }

    static bool pairs(const BodyRecord& a, const BodyRecord& b) {
        const std::uint8_t either = a.flags | b.flags;
        if (either & kNoParts) return false;
        if (either & kGhost) return true;  // a character meets everything, like a dynamic body
        if ((!a.owner && !b.owner) || a.owner == b.owner) return false;
        if (either & kTrigger) return true;
        return (either & kDynamic) != 0;
    }
};

namespace {

PhysicsBody* bodyOf(const btCollisionObject* o) { return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr; }

int recordIndexOf(const btBroadphaseProxy* p) { return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex(); }

struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const std::vector<BodyRecord>& r) : records(r) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const int a = recordIndexOf(p0), b = recordIndexOf(p1);
        if (a < 0 || b < 0)  // someone else's object: Bullet's own group test
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        return BodyRecord::pairs(records[static_cast<std::size_t>(a)], records[static_cast<std::size_t>(b)]);
    }
    const std::vector<BodyRecord>& records;
};

// A contact as seen after one step; `a` is the collider with the lower id.
struct Touch {
    std::uint64_t key = 0;
    Object* a = nullptr;  // the colliders' objects
    Object* b = nullptr;
    Object* aBody = nullptr;  // the Rigidbody's object when it is not the collider's own
    Object* bBody = nullptr;
    bool trigger = false;
    Vec3 pointOnA{0}, pointOnB{0};
    Vec3 normalOnB{0};  // from b towards a
    float speed = 0;
};

using Hook = void (Component::*)(const Contact&);

void deliverTo(Object* object, Hook hook, const Contact& contact) {
    if (!object) return;
    // By index, and only those there before: a hook may add components.
    const auto& components = object->components();
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components[i].get();
        if ((c->type().callbacks & kHearsContacts) && c->isActiveAndEnabled())
            guardedCall(*c, "a contact", [&] { (c->*hook)(contact); });
    }
}

void deliver(const Touch& t, Hook hook) {
    deliverTo(t.a, hook, Contact{t.b, t.pointOnB, t.normalOnB, t.speed});
    deliverTo(t.aBody, hook, Contact{t.b, t.pointOnB, t.normalOnB, t.speed});
    deliverTo(t.b, hook, Contact{t.a, t.pointOnA, -t.normalOnB, t.speed});
    deliverTo(t.bBody, hook, Contact{t.a, t.pointOnA, -t.normalOnB, t.speed});
}

bool hasKey(const std::vector<Touch>& list, std::uint64_t key) {
    const auto it = std::lower_bound(list.begin(), list.end(), key, [](const Touch& t, std::uint64_t k) { return t.key < k; });
    return it != list.end() && it->key == key;
}

// Names the pair in a touch, the collider with the lower id first; true when they were swapped.
bool name(Touch& t, const ContactPart& c0, const ContactPart& c1) {
    const bool swap = c1.id < c0.id;
    const ContactPart& a = swap ? c1 : c0;
    const ContactPart& b = swap ? c0 : c1;
    t.a = a.object;
    t.b = b.object;
    t.aBody = a.bodyObject;
    t.bBody = b.bodyObject;
    t.key = (static_cast<std::uint64_t>(a.id) << 32) | b.id;
    return swap;
}

const btBoxShape* boxOf(const btCollisionShape* s) {
    return s->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(s) : nullptr;
}

// A trigger tells only who overlaps it, so a trigger meeting boxes is answered by a box overlap
// test of its own, straight into a list of overlaps, rather than by Bullet's contact points: a
// trigger's points would have to be thrown away and found again each step. Every other pair,
// ghosts' included (their controllers read their own pairs' points), takes Bullet's path.
class TriggerDispatcher : public btCollisionDispatcher {
public:
    TriggerDispatcher(btCollisionConfiguration* config, const std::vector<BodyRecord>& records)
        : btCollisionDispatcher(config), records_(records) {
        setNearCallback(&nearCallback);
    }

    // The overlaps found since the list was last cleared, in no order.
    std::vector<Touch>& overlaps() { return overlaps_; }

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        if (!static_cast<TriggerDispatcher&>(d).overlapTest(pair)) defaultNearCallback(pair, d, info);
    }

    // False when the pair is not one for the box test.
    bool overlapTest(const btBroadphasePair& pair) {
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const int i0 = o0->getUserIndex(), i1 = o1->getUserIndex();
        if (i0 < 0 || i1 < 0) return false;
        const BodyRecord& r0 = records_[static_cast<std::size_t>(i0)];
        const BodyRecord& r1 = records_[static_cast<std::size_t>(i1)];
        const std::uint8_t either = r0.flags | r1.flags;
        if (!(either & BodyRecord::kTrigger) || (either & BodyRecord::kGhost)) return false;
        const bool firstIsTrigger = r0.has(BodyRecord::kTrigger);
        const btCollisionObject& trigger = firstIsTrigger ? *o0 : *o1;
        const btCollisionObject& other = firstIsTrigger ? *o1 : *o0;
        const BodyRecord& otherRecord = firstIsTrigger ? r1 : r0;
        const btBoxShape* box = boxOf(trigger.getCollisionShape());
        if (!box || !boxesOnly(*other.getCollisionShape())) return false;
        if (!needsCollision(o0, o1)) return true;
        const ContactPart& triggerPart = (firstIsTrigger ? r0 : r1).first;
        const btTransform& at = trigger.getWorldTransform();
        const btVector3 half = box->getHalfExtentsWithMargin();
        const btCollisionShape* shape = other.getCollisionShape();
        if (const btBoxShape* otherBox = boxOf(shape)) {
            if (boxesOverlap(at, half, other.getWorldTransform(), otherBox->getHalfExtentsWithMargin()))
                add(triggerPart, otherRecord.first);
            return true;
        }
        const auto& compound = static_cast<const btCompoundShape&>(*shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const ContactPart* part = otherRecord.partAt(i);
            const btVector3 otherHalf = boxOf(compound.getChildShape(i))->getHalfExtentsWithMargin();
            if (part && boxesOverlap(at, half, other.getWorldTransform() * compound.getChildTransform(i), otherHalf))
                add(triggerPart, *part);
        }
        return true;
    }

    static bool boxesOnly(const btCollisionShape& s) {
        if (boxOf(&s)) return true;
        if (s.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
        const auto& compound = static_cast<const btCompoundShape&>(s);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (!boxOf(compound.getChildShape(i))) return false;
        return true;
    }

    void add(const ContactPart& c0, const ContactPart& c1) {
        Touch t;
        t.trigger = true;
        name(t, c0, c1);
        overlaps_.push_back(t);
    }

    const std::vector<BodyRecord>& records_;
    std::vector<Touch> overlaps_;
};

}  // namespace

// Bullet's island pass visits every collision object each step, though only the bodies the step
// moves (dynamic ones and ghosts) ever join an island; this one keeps those in world order, so
// that islands are numbered as Bullet numbers them, and visits only them. Static and kinematic
// objects keep the marks Bullet's pass would give them, set when the world's objects change.
class MovingIslands : public btSimulationIslandManager {
public:
    void changed() { stale_ = true; }

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        if (stale_) collect(*world);
        int index = 0;
        for (btCollisionObject* o : moving_) {
            o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* o : moving_) {
            o->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        }
    }

private:
    void collect(btCollisionWorld& world) {
        stale_ = false;
        moving_.clear();
        const btCollisionObjectArray& all = world.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            btCollisionObject* o = all[i];
            if (!o->isStaticOrKinematicObject()) {
                moving_.push_back(o);
                continue;
            }
            o->setIslandTag(-1);
            o->setCompanionId(-2);
            o->setHitFraction(1);
        }
    }

    std::vector<btCollisionObject*> moving_;
    bool stale_ = true;
};

// Bullet's step visits every collision object to save kinematic motion and to refresh bounding
// boxes, and every non-static body in its passes that integrate, damp and deactivate. Most of a
// city is static or kinematic, and a static object's box is refreshed when it is moved, so these
// visit only what moves by itself: the bodies of Rigidbodies and the ghosts; kinematic bodies are
// left out of Bullet's list of moving bodies, since the step never moves them.
// An object changes kind only while it is out of the world.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config, const std::vector<PhysicsBody*>& rigidbodies,
              const std::vector<PhysicsBody*>& ghosts, std::vector<PhysicsBody*>& awakeDynamic)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config),
          rigidbodies_(rigidbodies),
          ghosts_(ghosts),
          awakeDynamic_(awakeDynamic) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = &islands_;
        m_ownsIslandManager = false;
    }

    // A kinematic body that stands still keeps its bounds. It is still told to the broadphase,
    // which would otherwise move it to its tree of resting bodies and back when it moves on,
    // freeing and allocating tree nodes each time a car stops and goes.
    void updateAabbs() override {
        for (PhysicsBody* b : rigidbodies_) {
            btCollisionObject& o = *b->object;
            if (b->dynamic() || b->movedSinceBounds || m_forceUpdateAllAabbs) {
                b->movedSinceBounds = false;
                refresh(o);
            } else {
                btBroadphaseProxy* p = o.getBroadphaseHandle();
                getBroadphase()->setAabb(p, p->m_aabbMin, p->m_aabbMax, m_dispatcher1);
            }
        }
        for (const PhysicsBody* g : ghosts_) refresh(*g->object);
    }

    using btDiscreteDynamicsWorld::addRigidBody;
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        const int last = m_nonStaticRigidBodies.size() - 1;
        if (body->isKinematicObject() && last >= 0 && m_nonStaticRigidBodies[last] == body) m_nonStaticRigidBodies.pop_back();
    }
    void removeRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        islands_.changed();
    }
    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
        islands_.changed();
    }
    void removeCollisionObject(btCollisionObject* object) override {
        btDiscreteDynamicsWorld::removeCollisionObject(object);
        islands_.changed();
    }

protected:
    // The first thing the step does, after moved objects have carried their bodies along: each
    // body notes its state before the step on the same visit.
    void saveKinematicState(btScalar dt) override {
        awakeDynamic_.clear();
        for (PhysicsBody* b : rigidbodies_) {
            btRigidBody& body = *b->rigid();
            b->velocity = body.getLinearVelocity();
            b->spin = body.getAngularVelocity();
            if (!body.isKinematicObject()) {
                if (body.isActive()) awakeDynamic_.push_back(b);
            } else if (body.getActivationState() != ISLAND_SLEEPING) {
                saveKinematicMotion(body, dt);
            }
        }
    }

private:
    void refresh(btCollisionObject& o) {
        if (m_forceUpdateAllAabbs || o.isActive()) updateSingleAabb(&o);
    }
    MovingIslands islands_;
    const std::vector<PhysicsBody*>& rigidbodies_;
    const std::vector<PhysicsBody*>& ghosts_;
    std::vector<PhysicsBody*>& awakeDynamic_;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    std::vector<BodyRecord> records;  // beside `bodies`, slot for slot
    TriggerDispatcher dispatcher{&config, records};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::vector<PhysicsBody*> builtRigidbodies;  // the built bodies of Rigidbodies
    std::vector<PhysicsBody*> ghosts;
    std::vector<PhysicsBody*> awakeDynamic;  // dynamic bodies active before the step: they write back
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    StepWorld world{&dispatcher, &broadphase, &solver, &config, builtRigidbodies, ghosts, awakeDynamic};
    PairFilter filter{records};
    btGhostPairCallback ghostPairs;  // keeps each ghost's own list of overlaps

    std::vector<Rigidbody*> rigidbodies;  // registered
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> changedRigidbodies;  // enabled or disabled since the last step
    std::vector<Collider*> changedColliders;
    std::vector<Touch> touching;  // the last step's contacts, by key
    std::uint32_t nextId = 1;
    std::uint64_t nextOrder = 1;
    int balancedLeaves = 0;  // in the broadphase's tree of resting bodies when it was last rebuilt
    // Reused every step, so that a steady step allocates nothing.
    std::vector<Touch> before;
    struct Rank {
        std::uint64_t key;
        std::uint32_t index;  // in the step's list of touches
    };
    std::vector<Rank> ranks;
    std::vector<Object*> moved;
    std::vector<Collider*> affected;
    std::vector<Rigidbody*> rebuilt;

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.getPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setForceUpdateAllAabbs(false);  // static bodies are updated when they are moved
        broadphase.setVelocityPrediction(kBroadphaseLookAhead);
    }

    // The components and objects may be gone already: only Bullet is told.
    ~Impl() {
        for (const auto& b : bodies) world.removeCollisionObject(b->object.get());
    }

    void removeAll() {
        while (!bodies.empty()) destroyBody(*bodies.back());
        touching.clear();
        dispatcher.overlaps().clear();
        balancedLeaves = 0;
    }

    static Rigidbody* ownerOf(const Collider& c) {
        for (const Object* o = &c.object(); o; o = o->parent())
            for (const auto& comp : o->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->registered_) return rb;
        return nullptr;
    }

    static bool standsAlone(const Collider& c) { return c.isTrigger || c.isGhost() || !c.owner_; }

    // Registered colliders on the object and below it, each once.
    void collectColliders(const Object& o, std::vector<Collider*>& into) {
        for (const auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->registered_ && !c->marked_) {
                c->marked_ = true;
                into.push_back(c);
            }
        for (const Object* child : o.children()) collectColliders(*child, into);
    }

    std::vector<Collider*> partsOf(const Rigidbody& rb) {
        std::vector<Collider*> parts;
        collectColliders(rb.object(), parts);
        for (Collider* c : parts) c->marked_ = false;
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [&](const Collider* c) { return c->owner_ != &rb || standsAlone(*c) || c->skipped_; }),
                    parts.end());
        sortByOrder(parts);
        return parts;
    }

    void rebuild(Rigidbody& rb) {
        if (rb.marked_) return;
        rb.marked_ = true;
        rebuilt.push_back(&rb);
    }

    // Brings the Bullet bodies in line with the components enabled and disabled since the last
    // step; only the bodies they belong to are looked at.
    void reconcile() {
        affected.swap(changedColliders);  // still marked: each is there once
        changedColliders.clear();
        rebuilt.clear();
        for (Rigidbody* rb : changedRigidbodies) {
            rb->marked_ = false;
            rebuild(*rb);
            collectColliders(rb->object(), affected);  // their owner may have changed
        }
        changedRigidbodies.clear();
        for (Collider* c : affected) {
            c->marked_ = false;
            if (c->partOf_) rebuild(*c->partOf_);
            if (!c->registered_) continue;
            c->owner_ = ownerOf(*c);
            const bool skip = !c->canMove() && c->owner_;
            if (skip && !c->skipped_)
                Log::diagnostic(c->object().path() + ": a mesh collider is static only; it is left out of the Rigidbody above it");
            c->skipped_ = skip;
            if (c->owner_ && !standsAlone(*c) && !skip) rebuild(*c->owner_);
        }
        for (Collider* c : affected)
            if (c->alone_ && !keepsItsBody(*c)) destroyBody(*c->alone_);
        for (Rigidbody* rb : rebuilt)
            if (rb->bullet_) destroyBody(*bodyOf(rb->bullet_));
        sortByOrder(rebuilt);
        for (Rigidbody* rb : rebuilt) {
            rb->marked_ = false;
            if (rb->registered_) buildRigidbody(*rb, partsOf(*rb));
        }
        sortByOrder(affected);
        for (Collider* c : affected)
            if (c->registered_ && standsAlone(*c) && !c->skipped_ && !c->alone_) buildAlone(*c);
    }

    // A collider on its own keeps its body while it stands alone on the same Rigidbody, as the
    // same kind: re-enabled in one frame as the other kind, it is built again.
    static bool keepsItsBody(const Collider& c) {
        return c.registered_ && standsAlone(c) && !c.skipped_ && c.alone_->ridesOn == c.owner_ && c.alone_->trigger == c.isTrigger;
    }

    void follow(PhysicsBody& b) {
        b.follows().watchMoves(b);
        if (b.rigidbody) {
            b.rigidSlot = builtRigidbodies.size();
            builtRigidbodies.push_back(&b);
        }
    }

    void unfollow(PhysicsBody& b) {
        b.follows().unwatchMoves(b);
        if (b.rigidbody) {
            builtRigidbodies[b.rigidSlot] = builtRigidbodies.back();
            builtRigidbodies[b.rigidSlot]->rigidSlot = b.rigidSlot;
            builtRigidbodies.pop_back();
        }
    }

    void destroyBody(PhysicsBody& b) {
        if (btRigidBody* r = b.rigid()) {
            world.removeRigidBody(r);
            if (b.rigidbody) {
                // A rebuilt body keeps moving; a re-enabled one starts at rest.
                b.rigidbody->pendingVelocity_ = b.rigidbody->registered_ ? fromBt(r->getLinearVelocity()) : Vec3(0);
                b.rigidbody->bullet_ = nullptr;
            }
        } else {
            if (b.ghost()) {
                b.alone->ghostRemoving(*ghostOf(b), world);
                ghosts.erase(std::find(ghosts.begin(), ghosts.end(), &b));
            }
            world.removeCollisionObject(b.object.get());
        }
        for (Collider* c : b.parts) c->partOf_ = nullptr;
        if (b.alone) b.alone->alone_ = nullptr;
        unfollow(b);
        const std::size_t slot = b.slot;
        bodies[slot] = std::move(bodies.back());
        bodies[slot]->slot = slot;
        bodies[slot]->object->setUserIndex(static_cast<int>(slot));
        bodies.pop_back();
        records[slot] = records.back();
        records.pop_back();
    }

    // Its record first: Bullet pairs a new object as it is added.
    void keep(std::unique_ptr<PhysicsBody> b) {
        follow(*b);
        b->slot = bodies.size();
        b->object->setUserIndex(static_cast<int>(b->slot));
        records.push_back(recordOf(*b));
        addToWorld(*b);
        bodies.push_back(std::move(b));
    }

    static ContactPart contactPart(Collider& c, const Rigidbody* owner) {
        Object* body = owner && &owner->object() != &c.object() ? &owner->object() : nullptr;
        return ContactPart{&c.object(), body, c.id_};
    }

    static BodyRecord recordOf(PhysicsBody& b) {
        BodyRecord r;
        r.owner = b.owner();
        r.body = &b;
        if (b.alone) {
            r.first = contactPart(*b.alone, b.ridesOn);
            r.partCount = 1;
            r.flags = BodyRecord::kAlone | (b.trigger ? BodyRecord::kTrigger : 0) | (b.ghost() ? BodyRecord::kGhost : 0);
            return r;
        }
        r.partCount = static_cast<std::uint32_t>(b.contactParts.size());
        if (r.partCount > 0) {
            r.first = b.contactParts.front();
            r.parts = b.contactParts.data();
        } else {
            r.flags |= BodyRecord::kNoParts;
        }
        if (b.dynamic()) r.flags |= BodyRecord::kDynamic;
        return r;
    }

    void buildRigidbody(Rigidbody& rb, std::vector<Collider*> parts) {
        auto b = std::make_unique<PhysicsBody>();
        b->rigidbody = &rb;
        b->parts = std::move(parts);
        for (Collider* c : b->parts) {
            c->partOf_ = &rb;
            b->contactParts.push_back(contactPart(*c, &rb));
        }
        Object& o = rb.object();
        const btTransform pose = objectPose(o);
        const btTransform toBody = pose.inverse();
        std::vector<btTransform> frames;
        btVector3 weighted(0, 0, 0);
        float volume = 0;
        for (Collider* c : b->parts) {
            const Vec3 scale = lossyScale(c->object());
            b->childShapes.push_back(c->makeShape(scale));
            frames.push_back(toBody * colliderPose(*c));
            const float v = c->volume(scale);
            weighted += frames.back().getOrigin() * v;
            volume += v;
        }
        const btVector3 com = volume > 0 ? weighted / volume : btVector3(0, 0, 0);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->parts.size()));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            btTransform t = frames[i];
            t.setOrigin(t.getOrigin() - com);
            compound->addChildShape(t, b->childShapes[i].get());
        }
        b->centerOfMass = fromBt(com);
        rb.centerOfMass_ = b->centerOfMass;
        if (rb.mass <= 0) Log::diagnostic(o.path() + ": Rigidbody mass must be above 0; 1 is used");
        b->mass = rb.mass > 0 ? rb.mass : 1;
        if (!b->parts.empty()) compound->calculateLocalInertia(b->mass, b->inertia);
        if (b->inertia.isZero()) b->inertia = btVector3(1, 1, 1) * (0.1f * b->mass);

        btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, compound.get(), b->inertia);
        info.m_startWorldTransform = shifted(pose, b->centerOfMass);
        info.m_friction = kFriction;
        info.m_linearDamping = clamp01(rb.drag);
        info.m_angularDamping = kAngularDamping;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(b.get());
        if (b->parts.empty()) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        rb.bullet_ = body.get();
        rb.appliedDrag_ = rb.drag;
        b->shape = std::move(compound);
        b->object = std::move(body);
        b->syncedVersion = o.transformVersion();
        applyGravity(*b);
        setKind(*b);
        if (!rb.isKinematic) {
            b->rigid()->setLinearVelocity(toBt(rb.pendingVelocity_));
            rb.pendingVelocity_ = Vec3(0);
        }
        keep(std::move(b));
    }

    void buildAlone(Collider& c) {
        auto b = std::make_unique<PhysicsBody>();
        b->alone = &c;
        b->ridesOn = c.owner_;
        b->trigger = c.isTrigger;
        b->shape = c.makeShape(lossyScale(c.object()));
        if (c.isGhost()) {
            b->object = std::make_unique<btPairCachingGhostObject>();
            b->object->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
            b->object->setCollisionShape(b->shape.get());
            b->object->forceActivationState(DISABLE_DEACTIVATION);
        } else if (c.isTrigger) {
            b->object = std::make_unique<btCollisionObject>();
            b->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            b->object->setCollisionShape(b->shape.get());
        } else {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->shape.get());
            info.m_friction = kFriction;
            b->object = std::make_unique<btRigidBody>(info);
        }
        b->object->setWorldTransform(colliderPose(c));
        b->object->setUserPointer(b.get());
        b->syncedVersion = c.object().transformVersion();
        c.alone_ = b.get();
        PhysicsBody& kept = *b;
        keep(std::move(b));
        if (kept.ghost()) {
            ghosts.push_back(&kept);
            c.ghostAdded(*ghostOf(kept), world);
        }
    }

    static btPairCachingGhostObject* ghostOf(const PhysicsBody& b) {
        return static_cast<btPairCachingGhostObject*>(b.object.get());
    }

    void addToWorld(PhysicsBody& b) {
        const int all = btBroadphaseProxy::AllFilter;
        if (b.trigger) {
            world.addCollisionObject(b.object.get(), btBroadphaseProxy::SensorTrigger, all);
        } else if (b.ghost()) {
            world.addCollisionObject(b.object.get(), btBroadphaseProxy::CharacterFilter, all);
        } else if (!b.rigidbody) {
            world.addRigidBody(b.rigid(), btBroadphaseProxy::StaticFilter, all);
        } else {
            // Given explicitly: Bullet would put a kinematic body in the static group otherwise.
            const int group = b.rigidbody->appliedKinematic_ ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
            world.addRigidBody(b.rigid(), group, all);
        }
    }

    // Dynamic or kinematic, for a body out of the world.
    static void setKind(PhysicsBody& b) {
        btRigidBody& body = *b.rigid();
        const btVector3 zero(0, 0, 0);
        if (b.rigidbody->isKinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, zero);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(b.mass, b.inertia);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        body.updateInertiaTensor();
        body.setLinearVelocity(zero);
        body.setAngularVelocity(zero);
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.setInterpolationLinearVelocity(zero);
        body.setInterpolationAngularVelocity(zero);
        b.rigidbody->appliedKinematic_ = b.rigidbody->isKinematic;
    }

    void applyGravity(PhysicsBody& b) {
        btRigidBody& body = *b.rigid();
        Rigidbody& rb = *b.rigidbody;
        if (rb.useGravity)
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        rb.appliedGravity_ = rb.useGravity;
    }

    PhysicsBody* bodyOfRigidbody(const Rigidbody& rb) const { return rb.bullet_ ? bodyOf(rb.bullet_) : nullptr; }

    void switchKind(PhysicsBody& b) {
        // Out and in again, so that Bullet sorts the body's pairs by its new kind.
        world.removeRigidBody(b.rigid());
        setKind(b);
        records[b.slot] = recordOf(b);
        addToWorld(b);
    }

    // Changed settings reach Bullet, read from the components alone; then moved objects carry
    // their bodies along. Each body notes its state before the step in the step's first pass.
    void syncFromObjects(Scene& scene) {
        for (Rigidbody* rb : rigidbodies)
            if (rb->bullet_ && settingsChanged(*rb)) applySettings(*bodyOf(rb->bullet_));
        scene.takeMoved(moved);
        for (const Object* o : moved)
            for (MoveWatcher* w = o->firstWatcher(); w; w = w->nextWatcher()) carryAlong(static_cast<PhysicsBody&>(*w));
    }

    static bool settingsChanged(const Rigidbody& rb) {
        return rb.isKinematic != rb.appliedKinematic_ || rb.useGravity != rb.appliedGravity_ || rb.drag != rb.appliedDrag_;
    }

    void applySettings(PhysicsBody& b) {
        Rigidbody& rb = *b.rigidbody;
        if (rb.isKinematic != rb.appliedKinematic_) switchKind(b);
        if (rb.useGravity != rb.appliedGravity_) applyGravity(b);
        if (rb.drag != rb.appliedDrag_) {
            b.rigid()->setDamping(clamp01(rb.drag), kAngularDamping);
            rb.appliedDrag_ = rb.drag;
        }
    }

    void carryAlong(PhysicsBody& b) {
        const Object& o = b.follows();
        const std::uint64_t version = o.transformVersion();
        if (version == b.syncedVersion) return;
        b.syncedVersion = version;
        if (!b.rigidbody) {
            b.object->setWorldTransform(colliderPose(*b.alone));
            world.updateSingleAabb(b.object.get());
            return;
        }
        btRigidBody& body = *b.rigid();
        const btTransform t = shifted(objectPose(o), b.centerOfMass);
        body.setWorldTransform(t);
        b.movedSinceBounds = true;
        if (!b.rigidbody->isKinematic) {
            body.setInterpolationWorldTransform(t);
            body.activate();  // so it writes back after this step
        }
    }

    void writeBack() {
        for (PhysicsBody* b : awakeDynamic) {
            const btTransform t = shifted(b->rigid()->getWorldTransform(), -b->centerOfMass);
            Object& o = b->rigidbody->object();
            o.setPosition(fromBt(t.getOrigin()));
            o.setRotation(fromBt(t.getRotation()));
            b->syncedVersion = o.transformVersion();
        }
        for (PhysicsBody* g : ghosts) {
            Object& o = g->alone->object();
            const Vec3 moved = fromBt(g->object->getWorldTransform().getOrigin()) - o.transformPoint(g->alone->center);
            if (moved == Vec3(0)) continue;
            o.setPosition(o.position() + moved);
            g->syncedVersion = o.transformVersion();
        }
    }

    // Bullet adds bodies that have come to rest to its tree of resting bodies one by one, which
    // for bodies added in the order they stand in (a loaded city) grows a chain as deep as the
    // city is long, and every moving body searches it each step. Rebuilt whole once it has grown
    // by a quarter, the tree stays shallow at a cost spread thin over the bodies added; cars that
    // stop and go again come and leave without a rebuild.
    void balanceRestingTree() {
        btDbvt& resting = broadphase.m_sets[1];
        if (resting.m_leaves <= balancedLeaves + balancedLeaves / 4 + kUnbalancedLeaves) return;
        resting.optimizeTopDown(kBottomUpLeaves);
        balancedLeaves = resting.m_leaves;
    }

    // The contact a manifold's deepest point makes; false when it belongs to no collider. Where
    // and how fast they touch is read only for a collision on the step it begins (most are
    // bodies at rest); a trigger is told who, never where.
    bool touchOf(const btPersistentManifold& m, const BodyRecord& b0, const BodyRecord& b1, Touch& t) const {
        t.trigger = ((b0.flags | b1.flags) & BodyRecord::kTrigger) != 0;
        int deepest = 0;
        for (int j = 1; j < m.getNumContacts(); ++j)
            if (m.getContactPoint(j).getDistance() < m.getContactPoint(deepest).getDistance()) deepest = j;
        const btManifoldPoint& p = m.getContactPoint(deepest);
        const ContactPart* c0 = b0.partAt(p.m_index0);
        const ContactPart* c1 = b1.partAt(p.m_index1);
        if (!c0 || !c1) return false;
        const bool swap = name(t, *c0, *c1);
        if (t.trigger || hasKey(before, t.key)) return true;
        const Vec3 on0 = fromBt(p.getPositionWorldOnA()), on1 = fromBt(p.getPositionWorldOnB());
        const Vec3 normal = fromBt(p.m_normalWorldOnB);  // from body 1 towards body 0
        t.pointOnA = swap ? on1 : on0;
        t.pointOnB = swap ? on0 : on1;
        t.normalOnB = swap ? -normal : normal;
        const btVector3 at = p.getPositionWorldOnB();
        t.speed = (b0.body->velocityAt(at) - b1.body->velocityAt(at)).length();
        return true;
    }

    void collectTouches(std::vector<Touch>& now) {
        std::vector<Touch>& found = dispatcher.overlaps();  // then the manifolds' touches, in manifold order
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const int r0 = m->getBody0()->getUserIndex(), r1 = m->getBody1()->getUserIndex();
            if (r0 < 0 || r1 < 0) continue;
            Touch t;
            if (touchOf(*m, records[static_cast<std::size_t>(r0)], records[static_cast<std::size_t>(r1)], t)) found.push_back(t);
            // Read, then found afresh next step: Bullet keeps a point of two boxes that passed
            // through each other for as long as their broadphase pair lasts, which would hold a
            // trigger contact open after they parted.
            if (t.trigger) m->clearManifold();
        }
        // Sorted as small entries, the touches then copied once. Of two manifolds between the
        // same colliders, the first one found speaks; an overlap's pair has no manifold.
        ranks.clear();
        for (std::size_t i = 0; i < found.size(); ++i) ranks.push_back({found[i].key, static_cast<std::uint32_t>(i)});
        std::sort(ranks.begin(), ranks.end(),
                  [](const Rank& x, const Rank& y) { return x.key != y.key ? x.key < y.key : x.index < y.index; });
        now.clear();
        for (const Rank& r : ranks)
            if (now.empty() || now.back().key != r.key) now.push_back(found[r.index]);
        found.clear();
    }

    void report() {
        before.swap(touching);
        collectTouches(touching);
        for (const Touch& t : before)
            if (t.trigger && !hasKey(touching, t.key)) deliver(t, &Component::onTriggerExit);
        for (const Touch& t : touching) {
            const bool begins = !hasKey(before, t.key);
            if (t.trigger)
                deliver(t, begins ? &Component::onTriggerEnter : &Component::onTriggerStay);
            else if (begins)
                deliver(t, &Component::onCollisionEnter);
        }
    }

    template <class T>
    static void swapRemove(std::vector<T*>& list, T& item) {
        list[item.slot_] = list.back();
        list[item.slot_]->slot_ = item.slot_;
        list.pop_back();
    }

    template <class T>
    static void sortByOrder(std::vector<T*>& list) {
        std::sort(list.begin(), list.end(), [](const T* x, const T* y) { return x->order_ < y->order_; });
    }

    template <class T>
    static void markChanged(std::vector<T*>& changed, T& item) {
        if (item.marked_) return;
        item.marked_ = true;
        changed.push_back(&item);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(Scene& scene, float dt) {
    Impl& w = *impl_;
    if (!w.changedRigidbodies.empty() || !w.changedColliders.empty()) w.reconcile();
    w.syncFromObjects(scene);
    w.world.stepSimulation(dt, 0);
    w.balanceRestingTree();
    w.writeBack();
    w.report();
}

void PhysicsWorld::clear() {
    Impl& w = *impl_;
    w.removeAll();
    for (Rigidbody* rb : w.rigidbodies) rb->registered_ = false;
    for (Collider* c : w.colliders) c->registered_ = false;
    for (Rigidbody* rb : w.changedRigidbodies) rb->marked_ = false;
    for (Collider* c : w.changedColliders) c->marked_ = false;
    w.rigidbodies.clear();
    w.colliders.clear();
    w.changedRigidbodies.clear();
    w.changedColliders.clear();
    w.nextId = 1;
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

float PhysicsWorld::castStatic(const Vec3& from, const Vec3& to) {
    // The nearest hit that is static and solid: moving bodies and triggers are looked through.
    struct StaticOnly : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o->isStaticObject() && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    const btVector3 a = toBt(from), b = toBt(to);
    StaticOnly hit(a, b);
    impl_->world.rayTest(a, b, hit);
    return hit.hasHit() ? float(hit.m_closestHitFraction) : 1.f;
}

void PhysicsWorld::add(Rigidbody& body) {
    if (body.registered_) return;
    body.registered_ = true;
    body.order_ = impl_->nextOrder++;
    body.slot_ = impl_->rigidbodies.size();
    impl_->rigidbodies.push_back(&body);
    Impl::markChanged(impl_->changedRigidbodies, body);
}

void PhysicsWorld::remove(Rigidbody& body) {
    if (!body.registered_) return;
    Impl::swapRemove(impl_->rigidbodies, body);
    body.registered_ = false;
    Impl::markChanged(impl_->changedRigidbodies, body);
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.registered_) return;
    collider.registered_ = true;
    collider.skipped_ = false;
    if (collider.id_ == 0) collider.id_ = impl_->nextId++;
    collider.order_ = impl_->nextOrder++;
    collider.slot_ = impl_->colliders.size();
    impl_->colliders.push_back(&collider);
    Impl::markChanged(impl_->changedColliders, collider);
}

void PhysicsWorld::remove(Collider& collider) {
    if (!collider.registered_) return;
    Impl::swapRemove(impl_->colliders, collider);
    collider.registered_ = false;
    Impl::markChanged(impl_->changedColliders, collider);
}

void PhysicsWorld::applyKinematic(Rigidbody& body) {
    if (PhysicsBody* b = impl_->bodyOfRigidbody(body); b && body.isKinematic != body.appliedKinematic_) impl_->switchKind(*b);
}

}  // namespace eng
