// The driving HUD laid out on the two screen shapes the game is made for, 16:9 (1280 x 720) and
// 4:3 (1024 x 768), with each way of steering: every control and readout inside the safe area,
// none over another, none over the rear-view mirror. The banner sits at the screen's edge by
// design, and clear of everything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/TextLayout.h"
#include "engine/platform/UiScale.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tests/game/game_content.h"
#include "tests/game/ui_rects.h"

namespace {

constexpr float kSafeMargin = 24;  // reference pixels kept clear along every edge
constexpr float kTouching = 0.5f;  // rectangles that only share an edge do not overlap

struct Element {
    std::string path;
    eng::Rect rect;
};

bool overlap(const eng::Rect& a, const eng::Rect& b) { return testkit::overlapBeyond(a, b, kTouching); }

using testkit::describe;

// What the player sees of the HUD: the shown children of the HUD's groups. A child that spans the
// whole screen, or has no rectangle of its own, only groups others and is looked into instead.
void collect(const eng::Object& o, eng::Vec2 screen, std::vector<Element>& out) {
    for (const eng::Object* child : o.children()) {
        if (!child->activeInHierarchy()) continue;
        const eng::Widget* w = child->get<eng::Widget>();
        const bool group = !w || (w->rect().size.x >= screen.x && w->rect().size.y >= screen.y);
        if (group) collect(*child, screen, out);
        else out.push_back({child->path(), w->rect()});
    }
}

// The inset camera's view in reference pixels: its viewport is a share of the window, y up.
std::vector<Element> mirrors(eng::Scene& scene, eng::Vec2 screen) {
    std::vector<Element> out;
    scene.forEachComponent<eng::Camera>([&](const eng::Camera& cam) {
        if (!cam.inset || !cam.isActiveAndEnabled()) return;
        const eng::Vec2 size = cam.viewportSize * screen;
        const eng::Vec2 min(cam.viewportPosition.x * screen.x, (1 - cam.viewportPosition.y) * screen.y - size.y);
        out.push_back({cam.object().path(), {min, size}});
    });
    return out;
}

// The frame-time line as a slow frame writes it (its longest).
std::vector<Element> frameTimeLines(eng::Engine& engine) {
    std::vector<Element> out;
    for (const eng::UiItem& item : engine.ui().gui().items()) {
        if (item.text.find("fps") == std::string::npos) continue;
        const eng::Vec2 size = eng::measureText("100.0 ms (10 fps)", item.fontSize, item.bold);
        out.push_back({"frame-time line", {item.position, size}});
    }
    return out;
}

// The banner at the top.
std::vector<Element> atTheEdge(eng::Engine& engine) {
    std::vector<Element> out;
    if (const eng::Object* banner = engine.scene()->find("Ads/BannerView"))
        out.push_back({banner->path(), banner->get<eng::Widget>()->rect()});
    return out;
}

struct Layout {
    const char* name;
    int controlMode;  // "KontrolModu": 1 wheel, 2 arrows, 3 tilt
    int startGo;      // 0 free drive, 1 a race with its distance panel
    const char* scene = "OyunYedek";
    std::size_t shownOnce = 1;  // of the frame-time line and of the banner; the missions' "Gorev" has neither
};

void PrintTo(const Layout& c, std::ostream* out) { *out << c.name; }

class HudLayout : public testkit::GameFixture, public ::testing::WithParamInterface<Layout> {};

TEST_P(HudLayout, EverythingInsideTheSafeAreaAndNothingOverAnother) {
    const Layout& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(play("set int KontrollerFirst 1\nset int KontrolModu " + std::to_string(c.controlMode) +
                                 "\nset int StartGO " + std::to_string(c.startGo) + "\nload " + c.scene + "\nframes 5"));
    const eng::Object* canvas = engine_.scene()->find("Canvas");
    ASSERT_NE(canvas, nullptr);

    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        engine_.ui().setScreenWidth(eng::uiTransformFor(width, height).width);
        const eng::Vec2 screen = engine_.ui().screenSize();
        std::vector<Element> hud;
        collect(*canvas, screen, hud);
        ASSERT_GT(hud.size(), 5u) << "the HUD was found";
        const std::vector<Element> frameTime = frameTimeLines(engine_);
        ASSERT_EQ(frameTime.size(), c.shownOnce) << "the frame-time line was found";
        hud.insert(hud.end(), frameTime.begin(), frameTime.end());
        const std::vector<Element> mirror = mirrors(*engine_.scene(), screen);
        ASSERT_EQ(mirror.size(), 1u) << "the mirror is shown";

        const eng::Rect safe{eng::Vec2(kSafeMargin), screen - eng::Vec2(2 * kSafeMargin)};
        for (const Element& e : hud) {
            const bool inside = e.rect.min.x >= safe.min.x && e.rect.min.y >= safe.min.y &&
                                e.rect.min.x + e.rect.size.x <= safe.min.x + safe.size.x &&
                                e.rect.min.y + e.rect.size.y <= safe.min.y + safe.size.y;
            EXPECT_TRUE(inside) << e.path << " " << describe(e.rect) << " leaves the safe area";
            EXPECT_FALSE(overlap(e.rect, mirror[0].rect)) << e.path << " " << describe(e.rect) << " covers the mirror";
        }
        const std::vector<Element> edge = atTheEdge(engine_);
        ASSERT_EQ(edge.size(), c.shownOnce) << "the banner was found";
        for (const Element& e : edge) {
            EXPECT_FALSE(overlap(e.rect, mirror[0].rect)) << e.path << " " << describe(e.rect) << " covers the mirror";
            hud.push_back(e);
        }
        for (std::size_t i = 0; i < hud.size(); ++i)
            for (std::size_t j = i + 1; j < hud.size(); ++j)
                EXPECT_FALSE(overlap(hud[i].rect, hud[j].rect))
                    << hud[i].path << " " << describe(hud[i].rect) << " overlaps " << hud[j].path << " "
                    << describe(hud[j].rect);
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, HudLayout,
                         ::testing::Values(Layout{"WheelFreeDrive", 1, 0}, Layout{"ArrowsFreeDrive", 2, 0},
                                           Layout{"TiltFreeDrive", 3, 0}, Layout{"WheelRace", 1, 1},
                                           Layout{"ArrowsRace", 2, 1}, Layout{"TiltRace", 3, 1},
                                           Layout{"WheelMission", 1, 0, "Gorev", 0}, Layout{"TiltMission", 3, 0, "Gorev", 0}),
                         [](const ::testing::TestParamInfo<Layout>& p) { return std::string(p.param.name); });

}  // namespace
