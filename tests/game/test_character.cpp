// The character package: walking on Bullet's kinematic controller in the engine's physics world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "packages/character/CharacterController.h"
#include "packages/character/CharacterInput.h"
#include "packages/character/CharacterTypes.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Vec3;

// Keeps the trigger events of its object in the order they arrive, so a test can compare the whole
// sequence and catch repeats as well as gaps. It has no fields to read from a scene, hence the
// empty bind().
class Heard : public eng::Component {
public:
    static void bind(eng::Binder<Heard>&) {}
    std::vector<std::string> log;
    void onTriggerEnter(const eng::Contact& c) override { log.push_back("enter " + c.other->name()); }
    void onTriggerExit(const eng::Contact& c) override { log.push_back("exit " + c.other->name()); }
};

// Flat ground at y 0, a kerb 0.25 high at z 4..6, a wall 3 high at x 5, a trigger volume at z -5,
// and a camera looking along +z; the walker stands at the origin.
class Walk : public ::testing::Test {
protected:
    // The types are registered before any scene is loaded, because the scene below names them,
    // Heard included, as text.
    testkit::TestEngine t{[](eng::TypeRegistry& r) {
        pkg::registerCharacterTypes(r);
        r.add<Heard>("Heard");
    }};
    eng::Object* walker = nullptr;
    eng::Object* camera = nullptr;
    pkg::CharacterInput* input = nullptr;
    pkg::CharacterController* controller = nullptr;
    Heard* heard = nullptr;

    void SetUp() override {
        // Positions are box centres, so a top is the centre plus half the height: the ground ends
        // at -0.5 + 0.5 = 0, the kerb at 0.125 + 0.125 = 0.25 and the block at 1. The zone spans z
        // -6 to -4 and starts at y 0.2, clear of the ground.
        t.writeScene("Yard", R"([
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
          {"name": "Kerb", "position": [-3, 0.125, 5], "components": [{"type": "BoxCollider", "size": [4, 0.25, 2]}]},
          {"name": "Block", "position": [-10, 0.5, 5], "components": [{"type": "BoxCollider", "size": [4, 1, 2]}]},
          {"name": "Wall", "position": [5.5, 1.5, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 20]}]},
          {"name": "Zone", "position": [0, 1.2, -5], "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                                                              {"type": "Rigidbody", "isKinematic": true}, {"type": "Heard"}]},
          {"name": "Camera", "position": [0, 3, -6], "components": [{"type": "Camera"}]},
          {"name": "Walker", "position": [0, 0.02, 0], "components": [{"type": "CharacterInput"}, {"type": "CharacterController"}]}])");
        ASSERT_EQ(t.load("Yard"), std::vector<std::string>{});
        walker = t.scene().find("Walker");
        camera = t.scene().find("Camera");
        input = walker->get<pkg::CharacterInput>();
        controller = walker->get<pkg::CharacterController>();
        heard = t.scene().find("Zone")->get<Heard>();
        t.frames(10);  // settle on the ground
    }
    void face(float yaw) { camera->setEulerAngles({0, yaw, 0}); }
    // Holds the stick for the given time, then lets go. Without the reset the walker would keep
    // moving through any frames a test runs afterwards.
    void walk(float x, float y, float seconds) {
        input->horizontal = x;
        input->vertical = y;
        t.frames(static_cast<int>(seconds * 60));
        input->horizontal = input->vertical = 0;
    }
};

TEST_F(Walk, WalksRelativeToTheCamerasFlattenedHeading) {
    // The steep camera shows that the heading is flattened and brought back to full length: at a
    // pitch of 80 the level part of the view is only cos 80, about 0.17, yet the walker must still
    // cover a full second's distance.
    struct Case {
        const char* name;
        float cameraYaw, cameraPitch, x, y;
        Vec3 direction;
    } cases[] = {
        {"forward", 0, 0, 0, 1, {0, 0, 1}},
        {"back", 0, 0, 0, -1, {0, 0, -1}},
        {"right", 0, 0, 1, 0, {1, 0, 0}},
        {"camera turned", 90, 0, 0, 1, {1, 0, 0}},
        {"camera looking down steeply", 0, 80, 0, 1, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An open spot away from the wall and kerb. The 30 frames let the walker drop the 0.3 to
        // the ground before the start is noted, as a fall during the walk would count as sideways
        // drift below.
        walker->setPosition({-20, 0.3f, -20});
        camera->setEulerAngles({c.cameraPitch, c.cameraYaw, 0});
        t.frames(30);
        const Vec3 from = walker->position();
        walk(c.x, c.y, 1);
        const Vec3 moved = walker->position() - from;
        EXPECT_NEAR(glm::dot(moved, c.direction), controller->walkSpeed, 0.5f);
        // Taking away the part along the expected direction leaves the drift, height included.
        EXPECT_NEAR(glm::length(moved - glm::dot(moved, c.direction) * c.direction), 0, 0.05f);
    }
}

TEST_F(Walk, StandsOnTheGroundAndTurnsToWhereItWalks) {
    EXPECT_TRUE(controller->onGround());
    EXPECT_NEAR(walker->position().y, 0, 0.05f);
    face(0);
    walk(1, 0, 1);
    EXPECT_NEAR(glm::dot(walker->forward(), Vec3(1, 0, 0)), 1, 0.01f);
    EXPECT_NEAR(walker->position().y, 0, 0.05f);
}

TEST_F(Walk, WallsStopItWithoutWritingCollision) {
    face(0);
    walk(1, 0, 3);  // 12 units of walking towards the wall 5 away
    // The wall's face is at x 5, so the walker's centre must stop a radius short of it. The lower
    // bound proves that it got to the wall at all.
    EXPECT_LT(walker->position().x, 5.f - controller->radius + 0.05f);
    EXPECT_GT(walker->position().x, 4.5f);
}

TEST_F(Walk, StepsUpAKerbButNotABlock) {
    face(0);
    walker->setPosition({-3, 0.3f, 2});
    // At 4 units a second, 0.75 seconds leads from z 2 to about 5, the middle of the kerb; a
    // longer walk would step off its far side at 6.
    walk(0, 1, 0.75f);
    EXPECT_NEAR(walker->position().y, 0.25f, 0.05f) << "onto the kerb";
    walker->setPosition({-10, 0.3f, 2});
    t.frames(30);
    // Unhindered, this walk would end near z 8, so staying below 4, where the block begins, means
    // the block held it.
    walk(0, 1, 1.5f);
    EXPECT_LT(walker->position().z, 4.f) << "held by the block";
    EXPECT_NEAR(walker->position().y, 0, 0.05f);
}

TEST_F(Walk, FallsAndJumps) {
    walker->setPosition({-20, 5, 0});
    t.frames(120);
    EXPECT_NEAR(walker->position().y, 0, 0.05f);
    input->jump = true;
    // A quarter of a second after the jump starts the walker must be well off the ground. The
    // button is then released, so the 90 frames that follow test the landing alone.
    t.frames(15);
    input->jump = false;
    EXPECT_GT(walker->position().y, 0.8f);
    EXPECT_FALSE(controller->onGround());
    t.frames(90);
    EXPECT_NEAR(walker->position().y, 0, 0.05f);
    EXPECT_TRUE(controller->onGround());
}

TEST_F(Walk, TriggerVolumesHearItComeAndGo) {
    face(0);
    // 1.4 seconds at 4 units a second ends near z -5.6, still inside the zone, and the next second
    // leads to about -9.6, past its edge at -6.
    walk(0, -1, 1.4f);  // into the zone at z -5
    walk(0, -1, 1);      // and out beyond it
    EXPECT_EQ(heard->log, (std::vector<std::string>{"enter Walker", "exit Walker"}));
}

TEST_F(Walk, DisabledItStopsAndEnabledItWalksOnFromWhereItWasPut) {
    controller->setEnabled(false);
    t.frames(2);
    // Moved while the controller is off. Once enabled it must go on from here and not from its old
    // place at the origin: half a second at 4 units a second leads from z 10 to 12.
    walker->setPosition({-20, 0.3f, 10});
    controller->setEnabled(true);
    t.frames(30);
    face(0);
    walk(0, 1, 0.5f);
    EXPECT_NEAR(walker->position().x, -20, 0.05f);
    EXPECT_NEAR(walker->position().z, 12, 0.3f);
}

}  // namespace
