#include <gtest/gtest.h>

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

}  // namespace
