// The game's advertising settings, and the advertisements on the real gameplay scene: where the
// banner sits against the driving controls and the HUD, on the two screen shapes the game is
// laid out for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/UiScale.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdUnits.h"
#include "packages/ads/AdViews.h"
#include "tests/game/game_content.h"

namespace {

TEST(AdUnitSettings, FindTheUnitOrExplainWhyNot) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // nullopt: no units.json at all
        const char* unit;                 // "" when no advertisement may load
        const char* diagnostic;
    };
    const std::vector<Case> cases = {
        {"an entry", R"({"banner": "house/banner/top"})", "house/banner/top", ""},
        {"no file", std::nullopt, "", "cannot be read"},
        {"broken JSON", "{\"banner\": ", "", "not valid JSON"},
        {"no such entry", R"({"interstitial": "house/interstitial/x"})", "", "missing or not a text"},
        {"not a text", R"({"banner": 7})", "", "missing or not a text"},
        {"empty", R"({"banner": ""})", "", "missing or not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        std::filesystem::create_directories(dir.file("ads"));
        if (c.file) std::ofstream(dir.file("ads/units.json")) << *c.file;
        eng::LogCapture log;
        EXPECT_EQ(game::adUnitSetting(dir.path(), "banner"), c.unit);
        if (*c.diagnostic) EXPECT_TRUE(log.contains(c.diagnostic)) << testkit::joined(log.lines());
        else EXPECT_TRUE(log.lines().empty());
    }
}

struct Box {
    eng::Vec2 lo, hi;
    bool overlaps(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

// A reference rectangle on a framebuffer of that size, cut to what the framebuffer shows.
Box onScreen(const eng::Rect& r, int width, int height) {
    const eng::UiTransform t = eng::uiTransformFor(width, height);
    const eng::Vec2 lo = glm::max(t.toFramebuffer(r.min), eng::Vec2(0));
    const eng::Vec2 hi = glm::min(t.toFramebuffer(r.min + r.size), eng::Vec2(float(width), float(height)));
    return {lo, glm::max(lo, hi)};
}

bool isBelow(const eng::Object& o, const eng::Object& ancestor) {
    for (const eng::Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// What a driving player touches or reads: buttons, drag areas, sliders, labels and pictures.
bool controlOrReadout(const eng::Object& o) {
    return o.get<eng::Button>() || o.get<eng::EventTrigger>() || o.get<eng::Slider>() || o.get<eng::Label>() ||
           o.get<eng::Image>();
}

using GameplayBanner = testkit::GameFixture;

TEST_F(GameplayBanner, CoversNoDrivingControlOrReadoutAtSixteenByNineOrFourByThree) {
    for (const char* mode : {"0", "1"}) {  // free drive, and a race with its distance panel
        SCOPED_TRACE(std::string("StartGO ") + mode);
        ASSERT_NO_FATAL_FAILURE(
            play(std::string("set int KontrollerFirst 1\nset int StartGO ") + mode + "\nload OyunYedek\nseconds 3"));
        const auto* banner = engine_.scene()->findComponent<pkg::BannerView>();
        ASSERT_TRUE(banner && banner->showing());
        const eng::Object& ads = *banner->object().parent();

        for (const auto& [width, height] : {std::pair{2560, 1440}, std::pair{1920, 1440}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            engine_.ui().setScreenWidth(eng::uiTransformFor(width, height).width);
            const Box b = onScreen(banner->object().get<eng::Widget>()->rect(), width, height);
            ASSERT_GT(b.hi.x - b.lo.x, 0) << "the banner is on screen";
            int checked = 0;
            engine_.scene()->forEachComponent<eng::Widget>([&](const eng::Widget& w) {
                const eng::Object& o = w.object();
                if (!o.activeInHierarchy() || isBelow(o, ads) || !controlOrReadout(o)) return;
                const eng::Rect r = w.rect();
                if (r.size.x >= engine_.ui().screenSize().x && r.size.y >= eng::kUiReferenceHeight) return;  // a backdrop
                ++checked;
                EXPECT_FALSE(b.overlaps(onScreen(r, width, height))) << o.path();
            });
            EXPECT_GT(checked, 10) << "the HUD was looked at";
            // Inset views (the mirror) are framebuffer shares, y up from the bottom.
            engine_.scene()->forEachComponent<eng::Camera>([&](const eng::Camera& cam) {
                if (!cam.inset || !cam.isActiveAndEnabled()) return;
                const eng::Vec2 size{float(width), float(height)};
                const eng::Vec2 lo(cam.viewportPosition.x * size.x,
                                   (1 - cam.viewportPosition.y - cam.viewportSize.y) * size.y);
                EXPECT_FALSE(b.overlaps({lo, lo + cam.viewportSize * size})) << cam.object().path();
            });
        }
    }
}

}  // namespace
