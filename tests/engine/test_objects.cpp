// Scene objects: names, tags, activity, the hierarchy, lookups and the transform.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Object;
using eng::Quat;
using eng::Space;
using eng::Vec3;

::testing::AssertionResult near(Vec3 expected, Vec3 actual, float tolerance = 1e-4f) {
    // The limit is an absolute distance and inclusive. A NaN in either vector makes the comparison
    // false, so it is reported as a failure rather than slipping through.
    if (glm::length(expected - actual) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << "), actual (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Two rotations are the same when they turn every axis alike (q and -q are one rotation).
::testing::AssertionResult sameRotation(Quat expected, Quat actual) {
    // The first axis that ends up elsewhere decides the result, and its two turned vectors become
    // the failure message. The axes have unit length, so the tolerance of 1e-3 allows roughly 0.06
    // degrees of turn.
    for (Vec3 axis : {eng::kForward, eng::kUp, eng::kRight}) {
        auto r = near(expected * axis, actual * axis, 1e-3f);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// GoogleTest constructs the fixture anew for each TEST_F, so a test starts with its own engine and
// nothing one test does to a scene reaches the next. The EulerAngles tests need no engine and use
// plain TEST.
class ObjectsTest : public ::testing::Test {
protected:
    testkit::TestEngine kit;
};

// The game's own car paths, loaded from a scene file.
const char* const kCarsScene = R"([
  {"name": "Cars", "children": [
    {"name": "test", "children": [
      {"name": "PoliceCar1", "tag": "Player", "children": [
        {"name": "Lights", "children": [{"name": "SinyalSol", "tag": "Lamp"}, {"name": "SinyalSag", "tag": "Lamp"}]}]},
      {"name": "PoliceCar2", "active": false, "tag": "Player", "children": [
        {"name": "Lights", "children": [{"name": "SinyalSol", "tag": "Lamp"}]}]}]}]},
  {"name": "Cars", "children": [{"name": "Spare"}]},
  {"name": "Street", "tag": "Lamp"}
])";

// Lookup by path starts with a root's name and goes down one name per slash. The scene has two
// roots called "Cars" and an inactive PoliceCar2, so the test covers both a repeated root name and
// a branch that is switched off.
TEST_F(ObjectsTest, FindsObjectsByPathIncludingInactiveOnes) {
    kit.writeScene("Cars", kCarsScene);
    // A load that reports anything ends the test here, because the lines below dereference what
    // they find.
    ASSERT_TRUE(kit.load("Cars").empty());
    eng::Scene& s = kit.scene();

    Object* lamp = s.find("Cars/test/PoliceCar1/Lights/SinyalSol");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->name(), "SinyalSol");
    EXPECT_EQ(lamp->path(), "Cars/test/PoliceCar1/Lights/SinyalSol");
    EXPECT_EQ(lamp->parent()->name(), "Lights");
    EXPECT_EQ(lamp->parent()->children().size(), 2u);

    // Only the car is switched off in the scene text. The lamp keeps its own flag, so activeSelf
    // stays true while activeInHierarchy is false.
    Object* hidden = s.find("Cars/test/PoliceCar2/Lights/SinyalSol");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeInHierarchy());
    EXPECT_TRUE(hidden->activeSelf());

    // A second root of the same name is searched too.
    EXPECT_NE(s.find("Cars/Spare"), nullptr);
    // In order: an absent sibling, a step below a leaf, a name differing only in case, an empty
    // path and an absent root. Each must give null rather than the last object that matched.
    for (const char* missing : {"Cars/test/PoliceCar3", "Cars/test/PoliceCar1/Lights/SinyalSol/X", "cars/test", "",
                                "Nowhere"})
        EXPECT_EQ(s.find(missing), nullptr) << missing;
}

// A relative path starts below the object it is asked of, so it leaves out that object's own name.
// It may also climb with "..".
TEST_F(ObjectsTest, FindsRelativePathsFromAnObject) {
    kit.writeScene("Cars", kCarsScene);
    ASSERT_TRUE(kit.load("Cars").empty());
    Object* car = kit.scene().find("Cars/test/PoliceCar1");
    ASSERT_NE(car, nullptr);
    Object* lights = car->find("Lights");
    EXPECT_EQ(car->find("Lights/SinyalSag"), lights->child("SinyalSag"));
    EXPECT_EQ(lights->find("."), lights);
    EXPECT_EQ(lights->find(".."), car);
    // From Lights the first ".." is PoliceCar1 and the second is "test"; the path then goes down
    // into PoliceCar2. That car is inactive, which does not stop a relative lookup either.
    EXPECT_EQ(lights->find("../../PoliceCar2/Lights"), kit.scene().find("Cars/test/PoliceCar2/Lights"));
    EXPECT_EQ(car->find("Lights/Nope"), nullptr);
    // The first ".." already leaves the root, so the second has no object to start from and the
    // lookup must still end in null.
    EXPECT_EQ(kit.scene().find("Cars")->find("../.."), nullptr);  // above a root is nothing
}

// Lookup by tag skips objects that are inactive in the hierarchy, unlike lookup by path. The test
// depends on that difference: it uses find to reach the hidden car and switch it on.
TEST_F(ObjectsTest, TagLookupSeesOnlyActiveObjects) {
    kit.writeScene("Cars", kCarsScene);
    ASSERT_TRUE(kit.load("Cars").empty());
    eng::Scene& s = kit.scene();

    // Both police cars are tagged "Player", but the second is inactive, so the first is the one
    // possible answer.
    EXPECT_EQ(s.findWithTag("Player"), s.find("Cars/test/PoliceCar1"));
    EXPECT_EQ(s.findAllWithTag("Lamp").size(), 3u);  // not the lamp under the hidden car
    EXPECT_EQ(s.findWithTag("Nobody"), nullptr);
    EXPECT_TRUE(s.find("Street")->compareTag("Lamp"));

    // Now both cars are off: no "Player" is left, and of the four lamps only Street remains.
    // Switching PoliceCar2 on afterwards adds its single lamp, which makes two.
    s.find("Cars/test/PoliceCar1")->setActive(false);
    EXPECT_EQ(s.findWithTag("Player"), nullptr);
    EXPECT_EQ(s.findAllWithTag("Lamp").size(), 1u);
    s.find("Cars/test/PoliceCar2")->setActive(true);
    EXPECT_EQ(s.findWithTag("Player"), s.find("Cars/test/PoliceCar2"));
    EXPECT_EQ(s.findAllWithTag("Lamp").size(), 2u);
}

// An object is active in the hierarchy when its own flag and those of its ancestors are set.
// Changing a parent must alter what its descendants report without touching their own flags, or
// showing the parent again would lose which children had been hidden separately.
TEST_F(ObjectsTest, ActiveInHierarchyFollowsEveryParent) {
    eng::Scene& s = kit.emptyScene();
    Object& root = s.createObject("Root");
    Object& middle = s.createObject("Middle", &root);
    Object& leaf = s.createObject("Leaf", &middle);
    Object& hiddenLeaf = s.createObject("HiddenLeaf", &middle);
    hiddenLeaf.setActive(false);

    root.setActive(false);
    EXPECT_TRUE(middle.activeSelf());
    EXPECT_FALSE(middle.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());

    root.setActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());
    EXPECT_FALSE(hiddenLeaf.activeInHierarchy());  // its own flag still holds it back

    // The order matters here: the leaf is switched on while its parent is off, so the flag has to
    // be remembered and take effect only when the parent returns.
    middle.setActive(false);
    hiddenLeaf.setActive(true);  // shown, but under a hidden parent
    EXPECT_TRUE(hiddenLeaf.activeSelf());
    EXPECT_FALSE(hiddenLeaf.activeInHierarchy());
    middle.setActive(true);
    EXPECT_TRUE(hiddenLeaf.activeInHierarchy());
}

// By default setParent keeps the world position and recalculates the local one; passing false
// keeps the local values and lets the world position change.
TEST_F(ObjectsTest, ReparentingMovesActivityAndKeepsTheWorldPlace) {
    eng::Scene& s = kit.emptyScene();
    Object& shown = s.createObject("Shown");
    Object& hidden = s.createObject("Hidden");
    hidden.setActive(false);
    Object& child = s.createObject("Child", &shown);
    shown.setPosition({10, 0, 0});
    child.setPosition({1, 2, 3});
    hidden.setPosition({-5, 0, 0});
    hidden.setEulerAngles({0, 90, 0});

    // The child stands (6, 2, 3) from Hidden. Undoing Hidden's yaw of 90 gives a local position of
    // (-3, 2, 6), which is what keeps it at (1, 2, 3) in the world.
    child.setParent(&hidden);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(near({1, 2, 3}, child.position()));
    EXPECT_EQ(shown.children().size(), 0u);
    EXPECT_EQ(child.path(), "Hidden/Child");

    // With no parent, local and world values coincide, so the child now stands at its former local
    // position. It also becomes active again, since the hidden parent no longer counts.
    child.setParent(nullptr, false);  // a root again, keeping its local values
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(s.find("Child"), &child);
    EXPECT_TRUE(near(child.localPosition(), child.position()));

    // A parent below the object itself would make a loop: refused.
    Object& grandchild = s.createObject("Grandchild", &child);
    // The refused call must leave both links as they were: the child is still a root, and the
    // grandchild still hangs below it.
    child.setParent(&grandchild);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_EQ(grandchild.parent(), &child);
}

TEST_F(ObjectsTest, WorldAndParentRelativePositions) {
    eng::Scene& s = kit.emptyScene();
    Object& parent = s.createObject("Parent");
    Object& child = s.createObject("Child", &parent);
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    child.setLocalPosition({1, 0, 0});

    // The parent's yaw of 90 turns its +X to world -Z, and its scale doubles the offset.
    EXPECT_TRUE(near({10, 0, -2}, child.position()));
    // The offset from the parent is (0, 4, 0). Yaw leaves Y alone and the scale of 2 is divided
    // out, giving a local (0, 2, 0).
    child.setPosition({10, 4, 0});
    EXPECT_TRUE(near({0, 2, 0}, child.localPosition()));

    // Yaws about the same axis add up: 90 from the parent and 45 of its own make 135. Setting the
    // world yaw to 0 then needs a local -90 to cancel the parent.
    child.setLocalEulerAngles({0, 45, 0});
    EXPECT_TRUE(near({0, 135, 0}, child.eulerAngles(), 1e-3f));
    child.setEulerAngles({0, 0, 0});
    EXPECT_TRUE(near({0, -90, 0}, child.localEulerAngles(), 1e-3f));
    EXPECT_TRUE(near(eng::kForward, child.forward()));

    // Scale comes first, then rotation, then position: (1, 1, 0) becomes (2, 2, 0), then (0, 2,
    // -2), then (10, 2, -2). The inverse undoes these steps in reverse.
    EXPECT_TRUE(near({10, 2, -2}, parent.transformPoint({1, 1, 0})));
    EXPECT_TRUE(near({1, 1, 0}, parent.inverseTransformPoint({10, 2, -2})));
}

// World transforms are cached: every change above an object, or of its parent, must show in the
// next read, in the same frame, after an earlier read filled the cache.
struct Chain {
    // Grand (10, 0, 0) > Parent (0, 0, 2) > Child (1, 0, 0), the child at (11, 0, 2); Other at
    // (0, 5, 0) beside them.
    explicit Chain(eng::Scene& s)
        : grand(s.createObject("Grand")),
          parent(s.createObject("Parent", &grand)),
          child(s.createObject("Child", &parent)),
          other(s.createObject("Other")) {
        grand.setLocalPosition({10, 0, 0});
        parent.setLocalPosition({0, 0, 2});
        child.setLocalPosition({1, 0, 0});
        other.setLocalPosition({0, 5, 0});
    }
    // Members are initialised in the order declared here, not in the order of the initialiser
    // list. Parent is created from grand and child from parent, so these declarations must stay in
    // this order.
    Object& grand;
    Object& parent;
    Object& child;
    Object& other;
};

// Each case gets a fresh Chain, reads the child once to fill its cached transform, makes its
// change, and then compares several ways of reading against the expected position and yaw.
TEST_F(ObjectsTest, EveryChangeAboveAnObjectOrOfItsParentShowsInTheNextRead) {
    struct Case {
        const char* what;
        // This is a plain function pointer, so the lambdas in the table cannot capture anything;
        // those that create objects reach the scene through the chain.
        void (*change)(Chain&);
        Vec3 position;
        float yaw;
    };
    // Seen from Grand the child's offset is (1, 0, 2). A yaw of 90 turns it to (2, 0, -1), giving
    // (12, 0, -1), while a scale of 2 makes it (2, 0, 4), giving (12, 0, 4). The reparenting cases
    // pass false, so the local offset is carried to the new parent.
    const Case cases[] = {
        {"grandparent moved", [](Chain& c) { c.grand.setPosition({20, 0, 0}); }, {21, 0, 2}, 0},
        {"grandparent turned", [](Chain& c) { c.grand.setEulerAngles({0, 90, 0}); }, {12, 0, -1}, 90},
        {"grandparent scaled", [](Chain& c) { c.grand.setLocalScale({2, 2, 2}); }, {12, 0, 4}, 0},
        {"parent moved", [](Chain& c) { c.parent.setLocalPosition({0, 0, 3}); }, {11, 0, 3}, 0},
        {"reparented", [](Chain& c) { c.child.setParent(&c.other, false); }, {1, 5, 0}, 0},
        {"parent reparented", [](Chain& c) { c.parent.setParent(&c.other, false); }, {1, 5, 2}, 0},
        {"made a root", [](Chain& c) { c.child.setParent(nullptr, false); }, {1, 0, 0}, 0},
        {"reparented under a turned parent",
         [](Chain& c) {
             // The child's local (1, 0, 0) turns to (0, 0, -1) under the yaw and is then raised by
             // Other's 5.
             c.other.setEulerAngles({0, 90, 0});
             c.child.setParent(&c.other, false);
         },
         {0, 5, -1}, 90},
        {"grandparent moved, parent read, grandparent moved again",
         [](Chain& c) {
             // Reading the parent between the moves brings the parent up to date but not the
             // child. The second move must still reach the child, even though its entry was
             // already out of date.
             c.grand.setPosition({20, 0, 0});
             (void)c.parent.position();
             c.grand.setPosition({30, 0, 0});
         },
         {31, 0, 2}, 0},
        {"parent moved, child read, parent moved again",
         [](Chain& c) {
             // Here the read refreshes the child itself, so the second move has to mark it as
             // outdated all over again.
             c.parent.setLocalPosition({0, 0, 3});
             (void)c.child.position();
             c.parent.setLocalPosition({0, 0, 5});
         },
         {11, 0, 5}, 0},
        {"reparented into a subtree made after it",
         [](Chain& c) {
             // Both new ancestors are created after the child. Working out transforms in order of
             // creation would reach the child before the parents it depends on.
             Object& far = c.grand.scene().createObject("Far");
             far.setLocalPosition({0, 0, 7});
             Object& deep = c.grand.scene().createObject("Deep", &far);
             deep.setLocalPosition({0, 1, 0});
             c.child.setParent(&deep, false);
         },
         {1, 1, 7}, 0},
        // More objects than fit beside the first ones: the storage grows while values are held.
        {"many objects made, then grandparent moved",
         [](Chain& c) {
             // The matrix address taken before the change is compared afterwards, so growing the
             // storage must not move entries that already exist.
             for (int i = 0; i < 1500; ++i) c.grand.scene().createObject("Filler", &c.other).setLocalPosition({1, 0, 0});
             c.grand.setPosition({20, 0, 0});
         },
         {21, 0, 2}, 0},
        {"child moved, parent read, grandparent moved",
         [](Chain& c) {
             c.child.setLocalPosition({2, 0, 0});
             (void)c.parent.position();
             c.grand.setPosition({0, 0, 0});
         },
         {2, 0, 2}, 0},
        // Below a parent at the origin a move updates the world entry at once, so a later move
        // above must still find it.
        {"under a grandparent at the origin: parent moved, child read, grandparent moved",
         [](Chain& c) {
             c.grand.setPosition({0, 0, 0});
             (void)c.child.position();
             c.parent.setPosition({0, 0, 3});
             (void)c.child.position();
             c.grand.setPosition({5, 0, 0});
         },
         {6, 0, 3}, 0},
        // A move alone keeps the rotation the entry already holds.
        {"under a grandparent at the origin: parent turned, child read, parent placed in the world",
         [](Chain& c) {
             // The turned parent carries the child's (1, 0, 0) to (0, 0, -1), so placing it at z 3
             // puts the child at z 2. If the move lost the rotation, the child would read (1, 0,
             // 3).
             c.grand.setPosition({0, 0, 0});
             c.parent.setEulerAngles({0, 90, 0});
             (void)c.child.position();
             c.parent.setPosition({0, 0, 3});
         },
         {0, 0, 2}, 90},
        {"placed in the world under a turned grandparent, again after it moved",
         [](Chain& c) {
             // Setting a world position needs the inverse of the parent's current transform. With
             // the one from before Grand moved to 20, the last placement would land 10 units off
             // in X.
             c.grand.setEulerAngles({0, 90, 0});
             c.child.setPosition({0, 0, 0});
             c.grand.setPosition({20, 0, 0});
             c.child.setPosition({12, 0, -1});
         },
         {12, 0, -1}, 90},
    };
    // The cases share one scene, so earlier chains remain in it and names repeat. Objects are
    // therefore reached through the chain's references rather than by path.
    eng::Scene& s = kit.emptyScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chain chain(s);
        Object& child = chain.child;
        // This read is part of the setup as well as a check: without it the cache might still be
        // empty, and the change would have nothing outdated to replace.
        ASSERT_TRUE(near({11, 0, 2}, child.position()));
        const std::uint64_t version = child.transformVersion();
        const eng::Mat4* matrix = &child.worldMatrix();

        c.change(chain);
        // Through the scene's storage first, as the renderer reads, then through the object.
        const eng::Transforms& stored = s.transforms();
        // Asking the object first could refresh the entry and hide an outdated value in the
        // storage. Column 3 of a glm matrix holds the translation.
        EXPECT_TRUE(near(c.position, Vec3(stored.worldMatrix(child.transformSlot())[3])));
        EXPECT_TRUE(near(c.position, stored.position(child.transformSlot())));
        // Callers may hold on to the matrix reference, so a change must rewrite the entry in
        // place.
        EXPECT_EQ(&child.worldMatrix(), matrix);
        EXPECT_TRUE(near(c.position, child.position()));
        EXPECT_TRUE(near(c.position, Vec3(child.worldMatrix()[3])));
        EXPECT_TRUE(near(c.position, child.transformPoint({0, 0, 0})));
        EXPECT_TRUE(near({0, 0, 0}, child.inverseTransformPoint(c.position)));
        EXPECT_TRUE(sameRotation(eng::quatFromEuler({0, c.yaw, 0}), child.rotation()));
        // The version only has to differ. How far it advances is not specified, so readers should
        // compare for inequality.
        EXPECT_NE(child.transformVersion(), version);
    }
}

// The version lets a reader skip work while an object's world transform stands still. Moving an
// unrelated root, adding a sibling, reading the position and running frames must therefore leave
// it alone.
TEST_F(ObjectsTest, TransformVersionHoldsWhileNothingAboveMoves) {
    eng::Scene& s = kit.emptyScene();
    Chain chain(s);
    Object& child = chain.child;
    const std::uint64_t version = child.transformVersion();
    EXPECT_EQ(child.transformVersion(), version);
    chain.other.setPosition({3, 3, 3});
    s.createObject("Sibling", &chain.parent).setLocalPosition({4, 0, 0});
    (void)child.position();
    kit.frames(2);
    EXPECT_EQ(child.transformVersion(), version);

    child.setPosition(child.position());  // set, even to where it is: readers look again
    EXPECT_NE(child.transformVersion(), version);
}

// The reference is used after the frame that completes the destruction, so the object has to
// remain readable. It loses its parent and reads its local (1, 0, 0) instead of (11, 0, 2).
TEST_F(ObjectsTest, ADestroyedObjectStandsAtItsLocalPlace) {
    eng::Scene& s = kit.emptyScene();
    Chain chain(s);
    EXPECT_TRUE(near({11, 0, 2}, chain.child.position()));
    s.destroy(chain.child);
    kit.frames(1);
    EXPECT_EQ(chain.child.parent(), nullptr);
    EXPECT_TRUE(near({1, 0, 0}, chain.child.position()));

    // Its place stays its own: objects made afterwards take others.
    Object& next = s.createObject("Next");
    // If the new object had been given the destroyed one's slot, this write would show up as (5,
    // 5, 5) in the reads below.
    next.setLocalPosition({5, 5, 5});
    EXPECT_NE(next.transformSlot(), chain.child.transformSlot());
    EXPECT_TRUE(near({1, 0, 0}, chain.child.position()));
    EXPECT_TRUE(near({1, 0, 0}, s.transforms().position(chain.child.transformSlot())));
}

// The documented convention: degrees, applied roll (Z) first, then pitch (X), then yaw (Y).
TEST(EulerAngles, FollowTheDocumentedAxesAndOrder) {
    struct Case {
        Vec3 euler, forward, up;
    };
    // h is the sine and cosine of 45 degrees, about 0.707; c30 is the cosine of 30 degrees, about
    // 0.866.
    const float h = std::sqrt(0.5f), c30 = std::sqrt(3.f) / 2;
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw right: forward turns to +X
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // positive roll tips the top to -X
        {{0, 45, 0}, {h, 0, h}, {0, 1, 0}},
        {{30, 90, 0}, {c30, -0.5f, 0}, {0.5f, c30, 0}},  // pitch happens before yaw
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},   // roll happens before yaw
    };
    for (const Case& c : cases) {
        // Forward and up together fix a rotation, so right needs no column of its own. For {30,
        // 90, 0} the pitch takes forward to (0, -0.5, c30), and the yaw then swings its Z part
        // onto +X.
        const Quat q = eng::quatFromEuler(c.euler);
        EXPECT_TRUE(near(c.forward, q * eng::kForward)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_TRUE(near(c.up, q * eng::kUp)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
}

TEST(EulerAngles, AreYawThenPitchThenRollAboutTheAxes) {
    // One axis or two at zero (a limb's swing), negative zeros included, as well as all three.
    const Vec3 cases[] = {{10, 20, 30}, {-45, 170, -120}, {89, -60, 10},     {0, -90, 45},
                          {-30, 0, -75}, {180, 180, 180}, {-28, -0.f, -0.f}, {0, 0, 0}};
    for (Vec3 e : cases) {
        // A quaternion product acts from right to left, so the roll written last is applied first.
        // These angles are in degrees, unlike those of glm::angleAxis.
        const Quat turns = eng::angleAxis(e.y, eng::kUp) * eng::angleAxis(e.x, eng::kRight) * eng::angleAxis(e.z, eng::kForward);
        EXPECT_TRUE(sameRotation(turns, eng::quatFromEuler(e))) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(EulerAngles, ReadBackAsTheSameRotation) {
    const Vec3 cases[] = {{10, 20, 30},   {-45, 170, -120}, {89.5f, 20, 30}, {-89.9f, -60, 10},
                          {90, 30, 0},    {-90, 0, 45},     {0, 180, 0},     {0, -180, 0},
                          {179, 0, 0},    {45, 45, 45},     {0.001f, 0, 0},  {60, -179.5f, 179.5f}};
    for (Vec3 e : cases) {
        const Quat q = eng::quatFromEuler(e);
        const Vec3 back = eng::eulerFromQuat(q);
        EXPECT_TRUE(sameRotation(q, eng::quatFromEuler(back))) << e.x << " " << e.y << " " << e.z;
        // The range is open at -180 and closed at 180, so a half turn has one spelling: a yaw of
        // -180 must come back as 180.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(back[i], -180.f);
            EXPECT_LE(back[i], 180.f);
        }
        // Near a pitch of 90 yaw and roll turn about almost the same line, so different pairs give
        // one rotation. The limit also leaves out {179, 0, 0}, which equals {1, 180, 180}.
        if (std::fabs(e.x) < 89) {  // away from the poles the angles themselves come back
            for (int i = 0; i < 3; ++i) {
                // This wraps the difference into one turn around zero, so 180 and -180 count as
                // equal: 360 + 540 is 900, the remainder is 180, and subtracting 180 leaves 0.
                // Adding 540 rather than 180 keeps the argument positive, as fmod takes the sign
                // of its first argument.
                const float turn = std::fmod(back[i] - e[i] + 540.f, 360.f) - 180.f;
                EXPECT_NEAR(turn, 0.f, 2e-3f) << e.x << " " << e.y << " " << e.z << " axis " << i;
            }
        }
    }
}

// At the poles roll is reported as 0 and yaw takes up the whole turn. Looking down, that is yaw
// minus roll, 0 - 45 = -45; looking up it is their sum, 30 + 30 = 60.
TEST(EulerAngles, StraightDownTheTurnAboutTheVerticalIsAllYaw) {
    EXPECT_TRUE(near({90, -45, 0}, eng::eulerFromQuat(eng::quatFromEuler({90, 0, 45})), 1e-3f));
    EXPECT_TRUE(near({-90, 60, 0}, eng::eulerFromQuat(eng::quatFromEuler({-90, 30, 30})), 1e-3f));
}

TEST_F(ObjectsTest, LookAtPointsForwardAtTheTargetWithTheWorldUp) {
    eng::Scene& s = kit.emptyScene();
    Object& o = s.createObject("Looker");
    o.setPosition({1, 1, 1});

    o.lookAt({11, 1, 1});
    EXPECT_TRUE(near({1, 0, 0}, o.forward()));
    EXPECT_TRUE(near({0, 1, 0}, o.up()));
    EXPECT_TRUE(near({0, 90, 0}, o.eulerAngles(), 1e-3f));

    o.lookAt({1, 11, 11});  // up and ahead: 45 degrees up, still upright
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(near({0, h, h}, o.forward()));
    EXPECT_TRUE(near({1, 0, 0}, o.right()));

    o.lookAt({1, 1, 11}, {1, 0, 0});  // another world up rolls the object
    EXPECT_TRUE(near({0, 0, 1}, o.forward()));
    EXPECT_TRUE(near({1, 0, 0}, o.up()));

    // The direction is parallel to the up vector, so no particular up follows from it. The test
    // asks only for a unit up at right angles to forward.
    o.lookAt({1, 21, 1});  // straight along the up: still a clean rotation
    EXPECT_TRUE(near({0, 1, 0}, o.forward()));
    EXPECT_NEAR(glm::length(o.up()), 1.f, 1e-4f);
    EXPECT_NEAR(glm::dot(o.up(), o.forward()), 0.f, 1e-4f);

    // A child looks in world space, whatever its parent's turn.
    Object& parent = s.createObject("Parent");
    // The child sits at the parent's origin, so the direction is world -Z. Its local rotation has
    // to cancel both the yaw and the roll of the parent to end upright.
    parent.setEulerAngles({0, 90, 30});
    Object& child = s.createObject("Child", &parent);
    child.lookAt({0, 0, -10});
    EXPECT_TRUE(near({0, 0, -1}, child.forward()));
    EXPECT_TRUE(near({0, 1, 0}, child.up()));
}

// The direction to the target has zero length and cannot be normalised, so the call must leave the
// yaw of 90 untouched instead of producing NaNs.
TEST_F(ObjectsTest, LookingAtItsOwnPositionKeepsTheRotation) {
    Object& o = kit.emptyScene().createObject("Looker");
    o.setPosition({3, 0, 3});
    o.setEulerAngles({0, 90, 0});
    o.lookAt({3, 0, 3});
    EXPECT_TRUE(near({1, 0, 0}, o.forward()));
}

TEST_F(ObjectsTest, RotatesAboutItsOwnAxisOrTheWorlds) {
    eng::Scene& s = kit.emptyScene();
    Object& own = s.createObject("Own");
    Object& world = s.createObject("World");
    for (Object* o : {&own, &world}) o->setEulerAngles({0, 90, 0});  // facing +X, right is -Z

    own.rotate(eng::kRight, 90, Space::Self);  // pitch about its own right: nose down
    world.rotate(eng::kRight, 90, Space::World);  // about world X, which it faces along
    EXPECT_TRUE(near({0, -1, 0}, own.forward()));
    EXPECT_TRUE(near({1, 0, 0}, world.forward()));
    EXPECT_TRUE(near({0, 0, 1}, world.up()));

    // Under a turned parent, its own axis is still its own.
    Object& parent = s.createObject("Parent");
    parent.setEulerAngles({0, 0, 90});
    Object& child = s.createObject("Child", &parent);
    // Without a Space argument the axis is the object's own. The turn is applied inside the
    // parent's rotation, and the two turns of -45 that follow must cancel it exactly enough to
    // match the parent again.
    child.rotate(eng::kUp, 90);
    EXPECT_TRUE(sameRotation(parent.rotation() * eng::quatFromEuler({0, 90, 0}), child.rotation()));
    child.rotate(eng::kUp, -45);
    child.rotate(eng::kUp, -45);
    EXPECT_TRUE(sameRotation(parent.rotation(), child.rotation()));
}

TEST_F(ObjectsTest, MovesAlongItsOwnAxisOrTheWorlds) {
    eng::Scene& s = kit.emptyScene();
    Object& o = s.createObject("Mover");
    o.setPosition({1, 0, 0});
    o.setEulerAngles({0, 90, 0});
    // Facing +X, five units along its own forward take it from x 1 to x 6. The same vector in
    // world space then moves it along Z instead.
    o.translate({0, 0, 5});
    EXPECT_TRUE(near({6, 0, 0}, o.position()));
    o.translate({0, 0, 5}, Space::World);
    EXPECT_TRUE(near({6, 0, 5}, o.position()));

    // A scaled, turned parent does not stretch the step: one unit forward is one unit.
    Object& parent = s.createObject("Parent");
    parent.setLocalScale({3, 3, 3});
    parent.setEulerAngles({0, 180, 0});
    Object& child = s.createObject("Child", &parent);
    // The half turn sends the step to -Z, but the scale of 3 must not lengthen it. The local
    // position therefore changes by only a third of a unit.
    child.translate({0, 0, 1});
    EXPECT_TRUE(near({0, 0, -1}, child.position()));
}

// Lookups must follow a rename or a new tag at once: the new name finds the object and the old one
// finds nothing. An object created without a tag reports "Untagged", not an empty string.
TEST_F(ObjectsTest, NamesAndTagsCanChange) {
    eng::Scene& s = kit.emptyScene();
    Object& o = s.createObject("Before");
    EXPECT_EQ(o.tag(), "Untagged");
    o.setName("After");
    o.setTag("BotCar");
    EXPECT_EQ(s.find("After"), &o);
    EXPECT_EQ(s.find("Before"), nullptr);
    EXPECT_EQ(s.findWithTag("BotCar"), &o);
}

}  // namespace
