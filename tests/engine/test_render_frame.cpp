#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderFrame.h"
#include "tests/engine/EngineTestKit.h"

namespace {

TEST(RenderFrame, GathersTheFlaresOfActiveObjectsAtTheirWorldPosition) {
    testkit::TestEngine t;
    t.writeScene("Flares", R"([
        {"name": "Car", "position": [10, 0, 0], "children": [
            {"name": "Bar", "position": [0, 1.5, 0],
             "components": [{"type": "LensFlare", "color": [0, 0, 1, 1], "brightness": 0.5}]}]},
        {"name": "Off", "active": false, "children": [
            {"name": "Lamp", "components": [{"type": "LensFlare"}]}]},
        {"name": "Disabled", "components": [{"type": "LensFlare", "enabled": false}]}
    ])");
    ASSERT_TRUE(t.load("Flares").empty());
    eng::RenderFrame frame;
    t.engine().buildRenderFrame(frame);
    ASSERT_EQ(frame.flares.size(), 1u);
    EXPECT_EQ(frame.flares[0].position, eng::Vec3(10, 1.5f, 0));
    EXPECT_EQ(frame.flares[0].color.b, 1);
    EXPECT_EQ(frame.flares[0].brightness, 0.5f);
}

// The renderer reads matrices from the scene's storage rather than the objects: a move in the same
// frame must show, and the order must follow the objects however often they were hidden and shown.
TEST(RenderFrame, GathersMeshesInObjectOrderWithTheirCurrentMatrices) {
    testkit::TestEngine t;
    eng::MeshData tri;
    tri.vertices.resize(3);
    tri.indices = {0, 1, 2};
    t.engine().meshes().add("Tri", tri);
    t.writeScene("Meshes", R"([
        {"name": "Car", "position": [10, 0, 0], "children": [
            {"name": "Body", "position": [0, 1, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]}]},
        {"name": "Sign", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]}
    ])");
    ASSERT_TRUE(t.load("Meshes").empty());
    eng::Scene& s = *t.engine().scene();
    eng::Object& car = *s.find("Car");
    const auto gathered = [&] {
        eng::RenderFrame frame;
        t.engine().buildRenderFrame(frame);
        std::vector<eng::Vec3> at;
        for (const eng::DrawItem& d : frame.draws) at.push_back(eng::Vec3(d.model[3]));
        return at;
    };
    EXPECT_EQ(gathered(), (std::vector<eng::Vec3>{{10, 1, 0}, {0, 0, 5}}));

    car.setActive(false);
    car.setActive(true);  // listed again, after the sign
    car.setPosition({20, 0, 0});
    EXPECT_EQ(gathered(), (std::vector<eng::Vec3>{{20, 1, 0}, {0, 0, 5}}));

    car.setEulerAngles({0, 0, 90});
    eng::RenderFrame frame;
    t.engine().buildRenderFrame(frame);
    ASSERT_FALSE(frame.draws.empty());
    EXPECT_EQ(frame.draws[0].model, car.find("Body")->worldMatrix());
}

// Puffs laid where something happens: each thins out and spreads over its life, and goes at its end.
TEST(RenderFrame, ParticlesLaidAtAPlaceFadeAndGrowOverTheirLife) {
    testkit::TestEngine t;
    t.writeScene("Smoke", R"([
        {"name": "Smoke", "position": [50, 0, 0],
         "components": [{"type": "ParticleSystem", "rate": 0, "lifetime": 2, "size": 0.5, "growth": 3, "fade": true,
                         "velocity": [0, 0, 0], "color": [1, 1, 1, 0.8]}]}
    ])");
    ASSERT_TRUE(t.load("Smoke").empty());
    auto& smoke = *t.engine().scene()->find("Smoke")->get<eng::ParticleSystem>();
    smoke.emitAt({1, 2, 3}, {0, 1, 0});
    struct Case {
        float at;  // seconds after it was laid
        float y, size, alpha;
    };
    const Case cases[] = {{0, 2, 0.5f, 0.8f}, {1, 3, 1.0f, 0.4f}, {1.5f, 3.5f, 1.25f, 0.2f}};
    float now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        t.frames(int((c.at - now) * 100 + 0.5f), 0.01f);
        now = c.at;
        eng::RenderFrame frame;
        t.engine().buildRenderFrame(frame);
        ASSERT_EQ(frame.particles.size(), 1u);
        EXPECT_NEAR(frame.particles[0].position.x, 1, 1e-4f) << "where it was laid, not at the system";
        EXPECT_NEAR(frame.particles[0].position.y, c.y, 0.02f);
        EXPECT_NEAR(frame.particles[0].size, c.size, 0.02f);
        EXPECT_NEAR(frame.particles[0].color.a, c.alpha, 0.01f);
    }
    t.frames(60, 0.01f);
    eng::RenderFrame frame;
    t.engine().buildRenderFrame(frame);
    EXPECT_TRUE(frame.particles.empty());
}

}  // namespace
