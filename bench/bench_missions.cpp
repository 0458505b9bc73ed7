// The mission scene: how long it takes to load, and a frame of its busiest mission (seven
// suspects in the town) beside BM_CityTrafficFrame.
#include <benchmark/benchmark.h>

#include "GameScene.h"
#include "game/modes/Missions.h"

namespace {

// What the player waits for after a win: the scene loaded and set up.
void BM_MissionSceneLoad(benchmark::State& state) {
    bench::GameScene game;
    game.engine().prefs().setInt("LevelsNew", 1);
    for (auto _ : state)
        if (!game.load(game::kMissionScene)) {
            state.SkipWithError("the mission scene did not load");
            return;
        }
}
BENCHMARK(BM_MissionSceneLoad)->Unit(benchmark::kMillisecond);

void BM_MissionMapFrame(benchmark::State& state) {
    bench::GameScene game;
    game.engine().prefs().setInt("LevelsNew", 16);
    if (!game.load(game::kMissionScene)) {
        state.SkipWithError("the mission scene did not load");
        return;
    }
    game.play(120);  // the suspects get going
    for (auto _ : state) game.engine().frame(1.f / 60);
}
BENCHMARK(BM_MissionMapFrame)->Unit(benchmark::kMillisecond);

}  // namespace
