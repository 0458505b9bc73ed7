// The advertising package against the house backend made slow (loads that take their time) and
// failing (loads that never succeed), the two ways a real network lets the game down.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "packages/ads/AdViews.h"
#include "packages/ads/HouseAdNetwork.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using pkg::AdFormat;
using pkg::AdLoad;
using State = pkg::AdLoad::State;

// A load succeeds only for a unit that the settings below list, and only under the format listed
// with it, so the tests can provoke a failure by swapping either one.
const char* const kBannerUnit = "house/banner/test";
const char* const kInterstitialUnit = "house/interstitial/test";

// Two banners are given so that taking turns can be told from repeating one. Only the first has a
// link, and a fresh network serves it first, which the banner click test relies on.
pkg::HouseAdSettings settings(double delay, double failureRate) {
    pkg::HouseAdSettings s;
    s.loadDelaySeconds = delay;
    s.failureRate = failureRate;
    s.units = {{kBannerUnit, AdFormat::Banner}, {kInterstitialUnit, AdFormat::Interstitial}};
    s.banners = {{"Banner one", "", "PLAY", "", {}, {}, "https://studio.example/one"},
                 {"Banner two", "", "PLAY", "", {}, {}, ""}};
    s.interstitials = {{"Full screen", "Body", "PLAY", "", {}, {}, "https://studio.example/full"}};
    return s;
}

// load() is given no time, so the clock is moved to now first and the delay counts from there:
// loaded at 100 with a delay of 5, it settles at 105.
std::shared_ptr<AdLoad> loadAt(pkg::HouseAdNetwork& network, double now, AdFormat format, const std::string& unit) {
    network.update(now);
    return network.load(format, unit, pkg::AdRequest{});
}

TEST(HouseAdNetwork, SettlesEachLoadOnlyAfterItsDelay) {
    struct Case {
        const char* name;
        double failureRate;
        AdFormat format;
        const char* unit;
        State settled;
    };
    // The last two cases fail for different reasons: one unit is not listed at all, the other is
    // listed as a banner but asked for as an interstitial. Failures wait out the delay just as
    // successes do.
    const std::vector<Case> cases = {
        {"banner", 0, AdFormat::Banner, kBannerUnit, State::Loaded},
        {"interstitial", 0, AdFormat::Interstitial, kInterstitialUnit, State::Loaded},
        {"failing backend", 1, AdFormat::Banner, kBannerUnit, State::Failed},
        {"unknown unit", 0, AdFormat::Banner, "house/banner/nobody", State::Failed},
        {"unit of the other format", 0, AdFormat::Interstitial, kBannerUnit, State::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        pkg::HouseAdNetwork network(settings(5, c.failureRate));
        const auto load = loadAt(network, 100, c.format, c.unit);
        EXPECT_EQ(load->state(), State::Loading) << "never settled while loading";
        // These two times bracket the end of the delay, 100 + 5: still loading just before it,
        // settled at exactly 105.
        network.update(104.9);
        EXPECT_EQ(load->state(), State::Loading);
        network.update(105);
        EXPECT_EQ(load->state(), c.settled);
        // The case names are part of the check: those containing "unit" must log a message with
        // "no " in it, the others must not. Renaming a case can change what is expected of it.
        EXPECT_EQ(log.contains("no "), std::string(c.name).find("unit") != std::string::npos);
    }
}

TEST(HouseAdNetwork, FailsTheSetShareOfLoadsAndServesCreativesInTurn) {
    pkg::HouseAdNetwork network(settings(0, 0.25));
    std::vector<std::string> served;
    for (int i = 0; i < 8; ++i) {
        const auto load = loadAt(network, i, AdFormat::Banner, kBannerUnit);
        network.update(i);
        served.push_back(load->state() == State::Loaded ? load->creative().headline : "failed");
    }
    // At a share of 0.25 exactly the fourth and eighth loads fail, in a fixed pattern and not at
    // random. A failed load uses up no creative: the third gets Banner one, the fourth fails, and
    // the fifth carries on with Banner two.
    EXPECT_EQ(served, (std::vector<std::string>{"Banner one", "Banner two", "Banner one", "failed", "Banner two",
                                                "Banner one", "Banner two", "failed"}));
}

TEST(HouseAdNetwork, SettingsFileProblemsAreToldAndLeftOut) {
    testkit::TempDir dir;
    {
        // This capture ends with the block, so what is logged about the missing file cannot
        // satisfy the checks on the second file.
        eng::LogCapture log;
        const auto s = pkg::readHouseAdSettings(dir.file("missing.json"));
        EXPECT_TRUE(s.units.empty());
        EXPECT_TRUE(log.contains("no house advertisements are served"));
    }
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // read. It holds five problems: a negative delay, a share above 1, an unknown format, a banner
    // without a headline and one that is no object. The two-number background costs the first
    // banner only its colour, not its place.
    std::ofstream(dir.file("house.json")) << R"({"loadDelaySeconds": -3, "failureRate": 2,
        "units": {"house/banner/a": "banner", "house/video/b": "video"},
        "banners": [{"headline": "Kept", "background": [0.5, 0.5]}, {"action": "no headline"}, 7]})";
    eng::LogCapture log;
    const auto s = pkg::readHouseAdSettings(dir.file("house.json"));
    EXPECT_EQ(s.loadDelaySeconds, pkg::HouseAdSettings{}.loadDelaySeconds);
    EXPECT_EQ(s.failureRate, 0);
    EXPECT_EQ(s.units.size(), 1u);
    ASSERT_EQ(s.banners.size(), 1u);
    EXPECT_EQ(s.banners[0].background, pkg::AdCreative{}.background) << "a colour needs three or four numbers";
    for (const char* told : {"loadDelaySeconds", "failureRate", "house/video/b", "item 1", "item 2"})
        EXPECT_TRUE(log.contains(told)) << told;
}

// A scene with the package's views, on a backend of the test's choosing.
class AdViews : public ::testing::Test {
protected:
    AdViews() : t_(pkg::registerAdTypes) { t_.emptyScene(); }

    // Call this before creating a view, because views are handed *network_ and the pointer is null
    // until then.
    void use(double delay, double failureRate) { network_ = std::make_unique<pkg::HouseAdNetwork>(settings(delay, failureRate)); }
    eng::Object& owner() { return t_.scene().createObject("Ads"); }
    // Counts sixty frames to a second. The added half rounds to the nearest frame, so 2.9 gives
    // int(174.5) = 174 and a product just under a whole number loses none.
    void seconds(float s) { t_.frames(int(s * 60 + 0.5f)); }

    testkit::TestEngine t_;
    std::unique_ptr<pkg::HouseAdNetwork> network_;
};

TEST_F(AdViews, BannerShowsItselfOnceLoadedAndKeepsToShowAndHide) {
    use(3, 0);
    auto& banner = pkg::BannerView::create(owner(), *network_, kBannerUnit, pkg::kStandardBanner);
    banner.loadAd({});
    // A banner remembers a show() made while it is loading: with a delay of 3 it is still absent
    // after 2.9 seconds and appears by 3.1 without a second call.
    banner.show();
    seconds(2.9f);
    EXPECT_FALSE(banner.showing()) << "nothing to show before the load";
    seconds(0.2f);
    EXPECT_TRUE(banner.loaded());
    EXPECT_TRUE(banner.showing());
    const eng::Rect r = banner.object().get<eng::Widget>()->rect();
    EXPECT_EQ(r.size, eng::Vec2(960, 150));
    EXPECT_EQ(r.min, eng::Vec2(2560 - 960, 0)) << "at the top, in the right-hand corner";

    eng::Object& ad = *banner.object().child("Ad");
    // Pressing down and up on the same object makes a click. The link lands in t_.opened, where
    // the test can read it.
    t_.engine().ui().pressDown(ad);
    t_.engine().ui().pressUp(ad);
    EXPECT_EQ(t_.opened, std::vector<std::string>{"https://studio.example/one"});

    banner.hide();
    EXPECT_FALSE(banner.showing());
    banner.show();
    EXPECT_TRUE(banner.showing());
    banner.destroy();
    seconds(0.1f);
    // Looked up through the scene a few frames after destroy(), since the banner reference must
    // not be used once its object is gone.
    EXPECT_EQ(t_.scene().find("Ads/BannerView"), nullptr);
}

TEST_F(AdViews, BannerHiddenWhileLoadingStaysHiddenUntilShown) {
    use(1, 0);
    auto& banner = pkg::BannerView::create(owner(), *network_, kBannerUnit, pkg::kStandardBanner);
    banner.loadAd({});
    // Hiding does not cancel the load. It finishes after a second, and the later show() needs no
    // new one.
    banner.hide();
    seconds(2);
    EXPECT_TRUE(banner.loaded());
    EXPECT_FALSE(banner.showing());
    banner.show();
    EXPECT_TRUE(banner.showing());
}

TEST_F(AdViews, FailedBannerStaysEmpty) {
    use(1, 1);
    auto& banner = pkg::BannerView::create(owner(), *network_, kBannerUnit, pkg::kStandardBanner);
    banner.loadAd({});
    seconds(5);
    // A failure rate of 1 fails every load, and five seconds is well past the delay of one, so
    // this show() comes after the failure and must change nothing.
    banner.show();
    EXPECT_FALSE(banner.loaded());
    EXPECT_FALSE(banner.showing());
    EXPECT_TRUE(banner.object().child("Ad")->children().empty()) << "nothing drawn";
}

TEST_F(AdViews, InterstitialShowsOncePerLoadAndOnlyWhenLoaded) {
    use(3, 0);
    auto& ad = pkg::InterstitialAd::create(owner(), *network_, kInterstitialUnit);
    ad.loadAd({});
    // Unlike a banner, an interstitial drops an early show(). Had it been remembered, the
    // advertisement would have opened on loading and been used up, and isLoaded() below would be
    // false.
    ad.show();
    EXPECT_FALSE(ad.showing()) << "not loaded yet";
    seconds(3.1f);
    ASSERT_TRUE(ad.isLoaded());
    ad.show();
    EXPECT_TRUE(ad.showing());
    EXPECT_FALSE(ad.isLoaded()) << "a shown advertisement is used up";

    eng::Object* screen = t_.scene().find("Ads/InterstitialAd/Screen");
    ASSERT_NE(screen, nullptr);
    const eng::Rect r = screen->get<eng::Widget>()->rect();
    EXPECT_EQ(r.size, eng::Vec2(2560, 1440)) << "the whole screen";
    t_.engine().ui().pressDown(*screen->child("Card"));
    t_.engine().ui().pressUp(*screen->child("Card"));
    EXPECT_EQ(t_.opened, std::vector<std::string>{"https://studio.example/full"});
    eng::Object& closeButton = *screen->find("Card/Close");
    const eng::Rect c = closeButton.get<eng::Widget>()->rect();
    // A 4:3 screen 1440 high is 1920 wide, which centred in the 2560 layout leaves (2560 - 1920) /
    // 2 = 320 cut from each side, so x from 320 to 2240 stays visible.
    EXPECT_TRUE(c.min.x >= 320 && c.min.x + c.size.x <= 2240 && c.min.y >= 0) << "on screen at 4:3 too";
    t_.engine().ui().pressDown(closeButton);
    t_.engine().ui().pressUp(closeButton);
    seconds(0.1f);
    EXPECT_FALSE(ad.showing());
    EXPECT_EQ(t_.scene().find("Ads/InterstitialAd/Screen"), nullptr);
    // Closing removes the screen but not the InterstitialAd object, so show() can still be called;
    // without another loadAd() it has nothing to present.
    ad.show();
    EXPECT_FALSE(ad.showing()) << "no second show from one load";
}

TEST_F(AdViews, FailedInterstitialNeverShows) {
    use(1, 1);
    auto& ad = pkg::InterstitialAd::create(owner(), *network_, kInterstitialUnit);
    ad.loadAd({});
    seconds(5);
    EXPECT_FALSE(ad.isLoaded());
    ad.show();
    EXPECT_FALSE(ad.showing());
}

}  // namespace
