// The race start on the real gameplay scene: each of the four draws puts the car and the driver
// where it should, the fourth leaving them on the track's own first start.
#include <gtest/gtest.h>

#include <set>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "game/modes/Checkpoint.h"
#include "tests/game/game_content.h"

namespace {

class RaceStart : public testkit::GameFixture {
protected:
    eng::Vec3 at(const std::string& path) { return object(path).position(); }
};

void expectNear(eng::Vec3 a, eng::Vec3 b) { EXPECT_LT(glm::length(a - b), 0.01f) << a.x << " " << a.z << " vs " << b.x << " " << b.z; }

TEST_F(RaceStart, EveryDrawPlacesTheCarAndTheDriver) {
    std::set<int> drawn;
    for (int seed = 1; seed <= 40 && drawn.size() < 4; ++seed) {
        SCOPED_TRACE(seed);
        play("set int KontrollerFirst 1\nset int StartGO 1\nset int CheckpointPlayNew 4\nseed " + std::to_string(seed) +
             "\nload OyunYedek");
        const auto* levels = engine_.scene()->findComponent<game::CheckpointLevels>();
        ASSERT_NE(levels, nullptr);
        ASSERT_GE(levels->sayi, 0);
        ASSERT_LE(levels->sayi, 3);
        drawn.insert(levels->sayi);
        const std::string start = levels->sayi == 3 ? "Levels/Parkur4/Start0" : "Levels/Parkur4/Start" + std::to_string(levels->sayi + 1);
        expectNear(at("Cars/test/PoliceCar1"), at(start));
        expectNear(at("karakter"), at(start + "C"));
    }
    EXPECT_EQ(drawn.size(), 4u);
}

}  // namespace
