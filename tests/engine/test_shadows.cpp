// The sun's shadow maps: where the cascades lie, and (with a display) that a car's shadow shows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/GlApi.h"
#include "engine/platform/GlRenderer.h"
#include "engine/render/ShadowCascades.h"
#include "engine/platform/Window.h"
#include "engine/render/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>  // after Math.h, which configures glm

namespace {

using eng::Vec3;

// A camera at head height looking along +Z, tipped down a little.
eng::CameraView streetCamera() {
    eng::CameraView c;
    c.position = Vec3(3, 2, -7);
    c.rotation = eng::angleAxis(10, eng::kRight);
    c.fieldOfView = 60;
    c.farPlane = 500;
    return c;
}

bool insideMap(const eng::ShadowCascade& c, Vec3 p) {
    const eng::Vec4 t = c.lookup * eng::Vec4(p, 1);
    return t.x > 0 && t.x < 1 && t.y > 0 && t.y < 1 && t.z > 0 && t.z < 1;
}

TEST(ShadowCascades, TheNearMapHoldsTheStreetAheadAndTheFarMapWhatLiesBeyond) {
    const eng::CameraView camera = streetCamera();
    const Vec3 forward = camera.rotation * eng::kForward;
    for (const Vec3& sun : {Vec3(-0.4f, -1, -0.3f), Vec3(0, -1, 0), Vec3(1, -0.2f, 0)}) {
        SCOPED_TRACE(sun.x);
        const auto cascades = eng::shadowCascades(camera, 16.f / 9, sun);
        EXPECT_TRUE(insideMap(cascades[0], camera.position + forward * 10.f));
        EXPECT_FALSE(insideMap(cascades[0], camera.position + forward * 60.f));
        EXPECT_TRUE(insideMap(cascades[1], camera.position + forward * 60.f));
        // A roof 30 m towards the sun from a point in view still lies within the map's depth.
        EXPECT_TRUE(insideMap(cascades[1], camera.position + forward * 60.f - glm::normalize(sun) * 30.f));
    }
}

TEST(ShadowCascades, MoveInWholeTexelsSoShadowsDoNotShimmer) {
    eng::CameraView camera = streetCamera();
    const auto before = eng::shadowCascades(camera, 16.f / 9, Vec3(0, -1, 0));
    camera.position.x += 0.001f;  // far less than a texel
    const auto after = eng::shadowCascades(camera, 16.f / 9, Vec3(0, -1, 0));
    EXPECT_EQ(before[0].viewProjection, after[0].viewProjection);
}

// A grey ground and a box standing clear of it, lit by a sun from the side, seen from above.
class SunShadow : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = eng::Window::create({kSize, kSize, false, false}, &error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        renderer = eng::GlRenderer::create(textures, &error);
        ASSERT_TRUE(renderer) << error;
        eng::MeshBuilder ground, box;
        ground.setColor({0.6f, 0.6f, 0.6f, 1});
        ground.plane({0, 0, 0}, {40, 40});
        box.setColor({0.8f, 0.1f, 0.1f, 1});
        box.box({0, 0, 0}, {2, 1, 4});
        groundMesh = meshes.add("ground", ground.build());
        boxMesh = meshes.add("box", box.build());
        frame.camera.position = Vec3(0, 30, 0);
        frame.camera.rotation = eng::angleAxis(90, eng::kRight);  // looking straight down
        frame.camera.fieldOfView = 40;
        frame.environment.sunDirection = Vec3(1, -1, 0);  // the shadow falls towards +X
        frame.draws.push_back({groundMesh, eng::Mat4(1), {1, 1, 1, 1}, {0, 0, 0, 0}, eng::kNoTexture});
        frame.draws.push_back({boxMesh, glm::translate(eng::Mat4(1), Vec3(0, 1.5f, 0)), {1, 1, 1, 1}, {0, 0, 0, 0}, eng::kNoTexture});
    }

    // Brightness (0..255) of the screen point over a point on the ground.
    float brightness(Vec3 ground) {
        const Vec3 offset = ground - frame.camera.position;
        const float half = std::tan(glm::radians(frame.camera.fieldOfView / 2)) * -offset.y;
        // Looking down with the camera's up towards +Z and its right towards +X.
        const int x = int((offset.x / half * 0.5f + 0.5f) * kSize), y = int((offset.z / half * 0.5f + 0.5f) * kSize);
        std::vector<std::uint8_t> pixel(4);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return (float(pixel[0]) + float(pixel[1]) + float(pixel[2])) / 3;
    }

    static constexpr int kSize = 256;
    std::unique_ptr<eng::Window> window;
    eng::TextureLibrary textures;
    std::unique_ptr<eng::GlRenderer> renderer;
    eng::MeshLibrary meshes;
    eng::MeshId groundMesh = 0, boxMesh = 0;
    eng::RenderFrame frame;
};

TEST_F(SunShadow, TheGroundUnderTheBoxIsDarkerThanTheGroundBesideIt) {
    renderer->draw(frame, meshes, kSize, kSize);
    // The box's bottom stands 1 m up, so its shadow starts 1 m to the side of it.
    const float shaded = brightness(Vec3(2, 0, 0)), open = brightness(Vec3(-4, 0, 0));
    EXPECT_LT(shaded, open * 0.75f) << "shaded " << shaded << ", open " << open;

    frame.environment.sunIntensity = 0.1f;  // night: no shadows to speak of
    renderer->draw(frame, meshes, kSize, kSize);
    EXPECT_NEAR(brightness(Vec3(2, 0, 0)), brightness(Vec3(-4, 0, 0)), 2.f);
}

TEST_F(SunShadow, EdgesAreSmoothed) {
    frame.environment.sunDirection = Vec3(0, -1, 0);  // the shadow hides under the box
    frame.draws[1].model = glm::rotate(glm::translate(eng::Mat4(1), Vec3(0, 1.5f, 0)), 0.4f, eng::kUp);
    renderer->draw(frame, meshes, kSize, kSize);
    std::vector<std::uint8_t> row(std::size_t(kSize) * 4);
    glReadPixels(0, kSize / 2, kSize, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    const auto green = [&](int x) { return int(row[std::size_t(x) * 4 + 1]); };
    const int ground = green(2), box = green(kSize / 2);
    ASSERT_GT(ground, box + 40);
    // Where the row crosses the box's slanted edges, pixels take shades between the two.
    int between = 0;
    for (int x = 0; x < kSize; ++x) between += green(x) > box + 8 && green(x) < ground - 8;
    EXPECT_GE(between, 2);
}

// The renderer keeps each item's normal matrix while the item stands still: one turned since
// the last frame must be lit as it stands now, as a renderer seeing it for the first time lights it.
TEST_F(SunShadow, AnItemTurnedSinceTheLastFrameIsLitAsItNowStands) {
    frame.draws.pop_back();  // the ground alone, with the sun at 45 degrees across it
    const Vec3 centre(0, 0, 0);
    renderer->draw(frame, meshes, kSize, kSize);
    const float flat = brightness(centre);
    frame.draws[0].model = glm::rotate(eng::Mat4(1), glm::radians(30.f), Vec3(0, 0, 1));  // towards the sun
    renderer->draw(frame, meshes, kSize, kSize);
    const float turned = brightness(centre);
    ASSERT_GT(turned, flat + 10) << "a ground facing the sun more should look brighter";

    std::string error;
    renderer = eng::GlRenderer::create(textures, &error);
    ASSERT_TRUE(renderer) << error;
    renderer->draw(frame, meshes, kSize, kSize);
    EXPECT_NEAR(turned, brightness(centre), 1.f);
}

// Each item carries the indices of the few lights touching it packed into one number: every one
// of them must light it, from any place in the view's list, and the slots left empty none.
TEST_F(SunShadow, EachLampTouchingAnItemLightsItOnceWhereverItStandsInTheList) {
    frame.draws.pop_back();  // the ground alone, by night
    frame.environment.sunIntensity = 0;
    frame.environment.ambient = {0.05f, 0.05f, 0.05f, 1};
    const std::vector<Vec3> lamps = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
    // Lights out of the ground's reach before the lamps give the lamps the highest indices there
    // are; after them, an empty slot read as light 0 would light the first lamp again.
    for (const bool lampsFirst : {false, true}) {
        SCOPED_TRACE(lampsFirst ? "lamps first" : "lamps last");
        const auto lightUp = [&](std::size_t lampCount) {
            frame.lights.clear();
            std::vector<eng::LightItem> lit, away;
            for (std::size_t i = 0; i < lampCount; ++i)
                lit.push_back({eng::LightKind::Point, lamps[i] + Vec3(0, 2, 0), {0, 0, 1}, {1, 1, 1, 1}, 2, 5});
            for (int i = 0; i < eng::GlRenderer::kMaxLights - 4; ++i)
                away.push_back({eng::LightKind::Point, Vec3(200 + float(i), 5, 0), {0, 0, 1}, {1, 1, 1, 1}, 1, 1});
            for (const auto* part : lampsFirst ? std::array{&lit, &away} : std::array{&away, &lit})
                frame.lights.insert(frame.lights.end(), part->begin(), part->end());
            renderer->draw(frame, meshes, kSize, kSize);
        };
        lightUp(4);
        const float dark = brightness(Vec3(0, 0, 0));
        std::vector<float> underFour;
        for (const Vec3& lamp : lamps) {
            underFour.push_back(brightness(lamp));
            EXPECT_GT(underFour.back(), dark + 30) << "under the lamp at " << lamp.x << ", " << lamp.z;
        }
        // With two of the four slots empty, the two lamps left light the ground as brightly as before.
        lightUp(2);
        for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(brightness(lamps[i]), underFour[i], 1.f) << "lamp " << i;
        EXPECT_NEAR(brightness(lamps[2]), dark, 2.f);
    }
}

}  // namespace
