// The game's two main scenes from content/, for the panels that other components open (crash,
// finish, rate prompt) and for what scenarios cannot see (display requests, the sky, rotations).
// The tests show such a panel the way its component will, then press its buttons as a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/core/Scene.h"
#include "tests/game/game_content.h"

namespace {

class GameScenes : public testkit::GameFixture {
protected:
    void show(const std::string& path) { object(path).setActive(true); }
};

struct ExitCase {
    const char* panel;
    const char* button;
    bool frozen;  // the finish panel freezes time before the player can answer it
    const char* scene;
    bool parkingListShown;
};

// Each button of the crash and finish panels, with time and sound as the panel finds them.
TEST_F(GameScenes, EndPanelButtonsLeaveWithTimeAndVolumeRestored) {
    const std::vector<ExitCase> cases = {
        {"CrashPanel", "RetryButton", false, "OyunYedek", false},
        {"CrashPanel", "GarageButton", false, "Garage", false},
        {"ParkingFinish", "ContinueButton", true, "Garage", true},
        {"ParkingFinish", "GarageButton", true, "Garage", false},
        {"CheckpointFinish", "ContinueButton", true, "OyunYedek", false},
        {"CheckpointFinish", "GarageButton", true, "Garage", false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + "/" + c.button);
        play("set int StartGO 1\nload OyunYedek");
        show(std::string("Canvas/") + c.panel);
        engine_.setTimeScale(c.frozen ? 0.f : 1.f);
        engine_.setVolume(0.5f);  // any level: the way out sets it back to full
        play(std::string("press Canvas/") + c.panel + "/Box/" + c.button +
             "\nexpect active Canvas/Loading true\nexpect timescale 1\nexpect volume 1\nframes 5\nexpect scene " +
             c.scene + "\nexpect int StartGO 1");
        if (std::string(c.scene) == "Garage") {
            // The menu reopens the parking list after a parking level, once, and clears the flag.
            play(std::string("expect active Canvas/ParkingLevels ") + (c.parkingListShown ? "true" : "false"));
            play(c.parkingListShown ? "expect int ParkingActive 0" : "expect missing ParkingActive");
        }
        engine_.prefs().remove("ParkingActive");
    }
}

// The prompt freezes the car when it opens; either answer lets it go again.
TEST_F(GameScenes, RatePromptButtonsUnfreezeTheCar) {
    play("load OyunYedek");
    eng::Rigidbody* car = object("Cars/test/PoliceCar1").get<eng::Rigidbody>();
    ASSERT_NE(car, nullptr);
    for (const char* button : {"RateButton", "LaterButton"}) {
        SCOPED_TRACE(button);
        show("Canvas/RatePanel");
        car->setKinematic(true);
        play(std::string("press Canvas/RatePanel/Box/") + button +
             "\nexpect playing GameManager/Click true\nexpect active Canvas/RatePanel false\nexpect scene OyunYedek");
        EXPECT_FALSE(car->isKinematic);
    }
    // Only the rate button opens a link: the in-game one, not the menu's.
    EXPECT_EQ(engine_.openedLinks(), std::vector<std::string>{"https://devriye.example/rate/game"});
}

TEST_F(GameScenes, BothScenesAskForTheFullScreenDisplay) {
    play("load Garage");
    EXPECT_EQ(engine_.display().width, 2560);
    EXPECT_EQ(engine_.display().height, 1440);
    EXPECT_TRUE(engine_.display().fullscreen);

    engine_.display() = {};
    play("load OyunYedek");
    EXPECT_EQ(engine_.display().width, 2560);
    EXPECT_EQ(engine_.display().height, 1440);
    EXPECT_TRUE(engine_.display().fullscreen);
    EXPECT_EQ(engine_.display().targetFrameRate, 60);
}

// Night and rain lower the shared sky's exposure; the menu puts it back.
TEST_F(GameScenes, MenuRestoresTheSkyExposure) {
    eng::Material* sky = engine_.assets().material("Sky");
    ASSERT_NE(sky, nullptr);
    sky->setFloat("_Exposure", 0.2f);
    play("load Garage");
    ASSERT_EQ(engine_.scene()->render().sky, sky);
    EXPECT_FLOAT_EQ(sky->getFloat("_Exposure"), 1.f);
}

TEST_F(GameScenes, LeavingTheCarMovesTheDriverButKeepsItsRotation) {
    play("load OyunYedek");
    eng::Object& driver = object("karakter");
    eng::Object& marker = object("Cars/test/PoliceCar1/yer");
    object("Cars/test/PoliceCar1").setPosition({12, 0, -7});
    driver.setEulerAngles({0, 30, 0});
    const eng::Quat before = driver.rotation();
    ASSERT_GT(std::abs(glm::dot(before, marker.rotation())), 0.f);
    ASSERT_LT(std::abs(glm::dot(before, marker.rotation())), 0.99f) << "the marker must be turned for this test";

    play("press Canvas/ExitCarButton");
    const eng::Vec3 at = driver.position(), want = marker.position();
    EXPECT_NEAR(at.x, want.x, 1e-4f);
    EXPECT_NEAR(at.y, want.y, 1e-4f);
    EXPECT_NEAR(at.z, want.z, 1e-4f);
    EXPECT_GT(std::abs(glm::dot(driver.rotation(), before)), 0.9999f);
}

}  // namespace
