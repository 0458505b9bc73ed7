// The finish panels on the real gameplay scene: the freeze and the advertising. Nothing in the scene shows a finish panel
// yet (the levels do), so the test shows it the way a level will.
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "tests/game/game_content.h"

namespace {

class FinishPanels : public testkit::GameFixture {
protected:
    void show(const std::string& path) { object(path).setActive(true); }
};

TEST_F(FinishPanels, FreezeGameTimeFourSecondsAfterTheyFirstShow) {
    for (const char* panel : {"Canvas/ParkingFinish", "Canvas/CheckpointFinish"}) {
        SCOPED_TRACE(panel);
        play("set int KontrollerFirst 1\nload OyunYedek\nseconds 2");
        show(panel);
        play("seconds 3.9\nexpect timescale 1\nseconds 0.2\nexpect timescale 0");
        // Once only: shown again after a resume, the panel does not freeze the game again.
        engine_.setTimeScale(1);
        engine_.scene()->find(panel)->setActive(false);
        show(panel);
        play("seconds 5\nexpect timescale 1");
    }
}

TEST_F(FinishPanels, ShownWhilePausedFreezeFourSecondsAfterTheResume) {
    play("set int KontrollerFirst 1\nload OyunYedek\npress Canvas/PauseButton");
    show("Canvas/ParkingFinish");
    play("seconds 10\nexpect timescale 0\nexpect active Canvas/ParkingFinish true");
    play("press Canvas/PausePanel/Box/ContinueButton\nexpect timescale 1\nseconds 3.9\nexpect timescale 1\n"
         "seconds 0.2\nexpect timescale 0");
}

// A finish is the end of the scene's banner, and a moment for the full-screen advertisement.
TEST_F(FinishPanels, BringTheFullScreenAdvertisementAndTakeTheBannerAway) {
    for (const char* panel : {"Canvas/ParkingFinish", "Canvas/CheckpointFinish"}) {
        SCOPED_TRACE(panel);
        play("set int KontrollerFirst 1\nload OyunYedek\nseconds 3\nexpect active Ads/BannerView/Ad true");
        show(panel);
        play("frames 1\nexpect active Ads/InterstitialAd/Screen true");
        EXPECT_EQ(engine_.scene()->find("Ads/BannerView"), nullptr);
        // The banner's buttons after it is gone do no harm and bring nothing back.
        play("call BannerAdsNew.ShowAd\ncall BannerAdsNew.hideAd\ncall BannerAdsNew.DestroyAd\nframes 1");
        EXPECT_EQ(engine_.scene()->find("Ads/BannerView"), nullptr);
    }
}

}  // namespace
