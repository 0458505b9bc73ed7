#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/BoxOverlap.h"

namespace {

// Bullet's own answer: two boxes in a world of their own, touching while their pair holds points
// found at the place asked about (the points of earlier places are thrown away first).
class BulletPair {
public:
    BulletPair() {
        a_.setCollisionShape(&shapeA_);
        b_.setCollisionShape(&shapeB_);
        world_.addCollisionObject(&a_);
        world_.addCollisionObject(&b_);
    }
    ~BulletPair() {
        world_.removeCollisionObject(&b_);
        world_.removeCollisionObject(&a_);
    }

    bool touch(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB) {
        shapeA_ = btBoxShape(halfA);
        shapeB_ = btBoxShape(halfB);
        a_.setWorldTransform(a);
        b_.setWorldTransform(b);
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) dispatcher_.getManifoldByIndexInternal(i)->clearManifold();
        world_.performDiscreteCollisionDetection();
        bool touching = false;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
            touching |= dispatcher_.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        return touching;
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    btBoxShape shapeA_{btVector3(1, 1, 1)}, shapeB_{btVector3(1, 1, 1)};
    btCollisionObject a_, b_;
};

btTransform turned(btVector3 axis, float degrees, btVector3 at) {
    return btTransform(btQuaternion(axis.normalized(), btRadians(degrees)), at);
}

// Each case slides box b along a line through box a, from well apart through one inside the
// other and out again; both answers must agree at every place, and the places where Bullet sees
// a touch must be there.
TEST(BoxOverlap, AgreesWithBulletAcrossTurnedAndOffsetBoxes) {
    struct Case {
        const char* what;
        btTransform a;
        btVector3 halfA;
        btQuaternion turnB;
        btVector3 halfB;
        btVector3 along;  // b's path, through a's centre offset by `offset`
        btVector3 offset;
    };
    const btQuaternion none = btQuaternion::getIdentity();
    const btTransform still = btTransform::getIdentity();
    const Case cases[] = {
        {"face to face, aligned", still, {1, 1, 1}, none, {1, 1, 1}, {1, 0, 0}, {0, 0, 0}},
        {"a small box through a large one", still, {3, 1, 2}, none, {0.25f, 0.5f, 0.25f}, {0, 0, 1}, {1, 0.2f, 0}},
        {"a flat sensor through a car", still, {0.9f, 0.7f, 2.1f}, none, {2, 1.5f, 0.5f}, {0, 0, 1}, {0.5f, 0, 0}},
        {"corner first, turned about the vertical", still, {1, 1, 1}, btQuaternion({0, 1, 0}, btRadians(45)), {1, 1, 1}, {1, 0, 0}, {0, 0, 0}},
        {"both turned, passing off centre", turned({0, 1, 0}, 30, {5, 0, -3}), {2, 0.75f, 1}, btQuaternion({0, 1, 0}, btRadians(-70)),
         {0.9f, 0.7f, 2.1f}, {1, 0, 0.3f}, {0, 0.4f, 1.5f}},
        // Between 2.83 and 3.83 apart only the crossing of the two leading edges separates them.
        {"edge across edge", turned({0, 0, 1}, 45, {0, 0, 0}), {1, 1, 1}, btQuaternion({0, 1, 0}, btRadians(45)), {1, 1, 1},
         {1, 0, 0}, {0, 0.1f, 0.2f}},
        {"tilted on two axes, diagonal path", turned({1, 0, 1}, 20, {0, 0, 0}), {1.5f, 0.5f, 1}, btQuaternion({0, 1, 1}, btRadians(35)),
         {0.5f, 1, 0.75f}, {1, 1, 1}, {0.2f, -0.3f, 0.1f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BulletPair bullet;
        const btVector3 dir = k.along.normalized();
        int overlapping = 0, apart = 0;
        for (int i = -300; i <= 300; ++i) {
            const float distance = 0.02f * static_cast<float>(i);
            const btTransform b(k.turnB, k.a.getOrigin() + k.offset + dir * distance);
            const bool touching = bullet.touch(k.a, k.halfA, b, k.halfB);
            ASSERT_EQ(eng::boxesOverlap(k.a, k.halfA, b, k.halfB), touching) << "at " << distance;
            ASSERT_EQ(eng::boxesOverlap(b, k.halfB, k.a, k.halfA), touching) << "either way round, at " << distance;
            (touching ? overlapping : apart) += 1;
        }
        EXPECT_GT(overlapping, 0);
        EXPECT_GT(apart, 0);
    }
}

// Exactly face to face and a hair apart: the edges a trigger's enter and exit fall on.
TEST(BoxOverlap, TouchingCountsAndAHairApartDoesNot) {
    const btVector3 half(1, 1, 1);
    const btTransform a = btTransform::getIdentity();
    BulletPair bullet;
    for (const float gap : {-0.001f, 0.f, 0.001f}) {
        SCOPED_TRACE(gap);
        const btTransform b(btQuaternion::getIdentity(), btVector3(2 + gap, 0.5f, 0));
        EXPECT_EQ(eng::boxesOverlap(a, half, b, half), bullet.touch(a, half, b, half));
        EXPECT_EQ(eng::boxesOverlap(a, half, b, half), gap <= 0);
    }
}

}  // namespace
