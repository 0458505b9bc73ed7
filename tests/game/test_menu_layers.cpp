// What lies on top in the garage: an overlay that is shown takes the touches of everything it
// covers, the garage's own buttons included.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tests/game/game_content.h"

namespace {

using GarageLayers = testkit::GameFixture;

TEST_F(GarageLayers, TheNotEnoughOverlayCoversTheGaragesButtons) {
    ASSERT_NO_FATAL_FAILURE(play("load Garage\npress Canvas/MainMenu/GarageButton\nseconds 1"));
    eng::Scene& scene = *engine_.scene();
    for (const char* path : {"Canvas/GarageView/PlayButton", "Canvas/GarageView/BackButton",
                             "Canvas/GarageView/TurntableKnob/Knob"}) {
        SCOPED_TRACE(path);
        eng::Object* covered = scene.find(path);
        ASSERT_TRUE(covered && covered->activeInHierarchy());
        const eng::Rect r = covered->get<eng::Widget>()->rect();
        const eng::Vec2 centre = r.min + r.size * 0.5f;
        scene.find("Canvas/GarageView/Shop/NotEnough")->setActive(true);
        EXPECT_NE(eng::UiSystem::handlerFor(engine_.ui().hit(scene, centre)), covered);
        scene.find("Canvas/GarageView/Shop/NotEnough")->setActive(false);
        EXPECT_EQ(eng::UiSystem::handlerFor(engine_.ui().hit(scene, centre)), covered) << "shown alone, it takes the touch";
    }
}

}  // namespace
