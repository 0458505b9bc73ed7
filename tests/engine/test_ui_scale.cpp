/*
 * Checks the mapping between framebuffer pixels and the 1440-high reference space the UI is laid
 * out in. One table of window sizes feeds two tests: the first compares each transform with its
 * expected scale, offset and width, the second sends points to the framebuffer and back. The other
 * tests go through pointerToReference, which takes the window size and the framebuffer size
 * separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/UiScale.h"

namespace {

using eng::Vec2;

// scale is height / 1440, offsetX is in framebuffer pixels and screenWidth in reference pixels.
// For 1080x1920 the scale is 1.333, the 1920-wide layout covers 2560 pixels, and the offset is
// (1080 - 2560) / 2 = -740.
struct ScaleCase {
    int width, height;
    float scale, offsetX, screenWidth;
};

// The height always matches and the laid-out screen is as wide as the window, down to 4:3;
// narrower windows show the middle of a 4:3 layout.
const std::vector<ScaleCase> kScaleCases = {
    {2560, 1440, 1.f, 0.f, 2560},
    {1280, 720, 0.5f, 0.f, 2560},
    {1920, 1080, 0.75f, 0.f, 2560},
    {3440, 1440, 1.f, 0.f, 3440},
    {1024, 768, 768.f / 1440, 0.f, 1920},
    {1080, 1920, 1920.f / 1440, (1080 - 1920 * 1920.f / 1440) / 2, 1920},
};

TEST(UiScale, MatchesTheHeightAndSpansTheWindow) {
    for (const ScaleCase& c : kScaleCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const eng::UiTransform t = eng::uiTransformFor(c.width, c.height);
        EXPECT_FLOAT_EQ(t.scale, c.scale);
        EXPECT_NEAR(t.offset.x, c.offsetX, 1e-3f);
        EXPECT_FLOAT_EQ(t.offset.y, 0);
        EXPECT_NEAR(t.width, c.screenWidth, 1e-2f);
        const Vec2 centre = t.toFramebuffer(Vec2(t.width / 2, 720));
        EXPECT_NEAR(centre.x, c.width / 2.f, 1e-3f);
        EXPECT_NEAR(centre.y, c.height / 2.f, 1e-3f);
        EXPECT_NEAR(t.toFramebuffer(Vec2(0, 1440)).y, float(c.height), 1e-3f);
    }
}

TEST(UiScale, PointerMappingInvertsTheDrawing) {
    // Some points lie outside the layout, so neither direction may clamp.
    const std::vector<Vec2> points = {{0, 0}, {2560, 1440}, {100.5f, 1300.25f}, {-200, 700}, {2800, 10}};
    for (const ScaleCase& c : kScaleCases) {
        const eng::UiTransform t = eng::uiTransformFor(c.width, c.height);
        for (const Vec2& p : points) {
            const Vec2 back = t.toReference(t.toFramebuffer(p));
            EXPECT_NEAR(back.x, p.x, 1e-2f) << c.width << "x" << c.height;
            EXPECT_NEAR(back.y, p.y, 1e-2f) << c.width << "x" << c.height;
        }
    }
}

TEST(UiScale, CursorInWindowCoordinatesReachesReferencePixels) {
    struct Case {
        Vec2 cursor, window;
        int fbWidth, fbHeight;
        Vec2 expected;
    };
    const std::vector<Case> cases = {
        {{640, 360}, {1280, 720}, 1280, 720, {1280, 720}},
        {{640, 360}, {1280, 720}, 2560, 1440, {1280, 720}},   // dense display: two pixels a point
        {{0, 0}, {3440, 1440}, 3440, 1440, {0, 0}},           // a wide window is laid out wide
        {{1720, 1440}, {3440, 1440}, 3440, 1440, {1720, 1440}},
        {{0, 384}, {1024, 768}, 1024, 768, {0, 720}},         // 4:3: the left edge is the screen's
        {{0, 960}, {1080, 1920}, 1080, 1920, {1920.f / 2 - 1080 * 1440.f / 1920 / 2, 720}},  // narrower: cropped
    };
    for (const Case& c : cases) {
        // The cursor is first brought to framebuffer pixels, then the transform is undone. In the
        // last case x = 0 becomes (0 + 740) / 1.333 = 555.
        const Vec2 r = eng::pointerToReference(c.cursor, c.window, c.fbWidth, c.fbHeight);
        EXPECT_NEAR(r.x, c.expected.x, 1e-2f) << c.fbWidth << "x" << c.fbHeight;
        EXPECT_NEAR(r.y, c.expected.y, 1e-2f) << c.fbWidth << "x" << c.fbHeight;
    }
}

TEST(UiScale, MinimisedWindowStillMapsToFiniteValues) {
    // A zero side would otherwise lead to a division by zero. Only finiteness is required, not a
    // particular position.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 0}, {800, 0}, {0, 600}}) {
        const Vec2 r = eng::pointerToReference(Vec2(10, 10), Vec2(float(w), float(h)), w, h);
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
    }
}

}  // namespace
