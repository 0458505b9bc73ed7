// Loading the gameplay scene with every parking level and race track in it (all built, one of
// each shown), headless: the wait between the menu's button and the first gameplay frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "GameScene.h"
#include "game/flow/Scenes.h"

namespace {

// A race with a parking level left over from before: both kinds of course shown at set-up.
void storeRaceAfterParking(eng::PrefStore& prefs) {
    prefs.setInt("KontrollerFirst", 1);
    prefs.setInt("StartGO", 1);
    prefs.setInt("LevelPlayNew", 21);
    prefs.setInt("CheckpointPlayNew", 22);
}

void BM_LoadGameplaySceneWithCourses(benchmark::State& state) {
    bench::GameScene game;
    eng::PrefStore& prefs = game.engine().prefs();
    storeRaceAfterParking(prefs);
    for (auto _ : state) {
        prefs.setInt("CheckpointPlayNew", 22);
        if (!game.load(game::kGameplayScene)) {
            state.SkipWithError("the gameplay scene did not load");
            return;
        }
    }
}
BENCHMARK(BM_LoadGameplaySceneWithCourses)->Unit(benchmark::kMillisecond);

// The player's way in: the menu was the last scene, so nothing of the gameplay scene's own
// expansion is kept; only the parsed prefabs are.
void BM_LoadGameplaySceneFromMenu(benchmark::State& state) {
    bench::GameScene game;
    eng::PrefStore& prefs = game.engine().prefs();
    storeRaceAfterParking(prefs);
    for (auto _ : state) {
        state.PauseTiming();
        prefs.setInt("CheckpointPlayNew", 22);
        const bool menu = game.load(game::kMenuScene);
        state.ResumeTiming();
        if (!menu || !game.load(game::kGameplayScene)) {
            state.SkipWithError("the menu or the gameplay scene did not load");
            return;
        }
    }
}
BENCHMARK(BM_LoadGameplaySceneFromMenu)->Unit(benchmark::kMillisecond);

// The first gameplay load after the game starts: no prefab parsed yet.
void BM_LoadGameplaySceneFirstTime(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<bench::GameScene>();
        storeRaceAfterParking(game->engine().prefs());
        state.ResumeTiming();
        if (!game->load(game::kGameplayScene)) {
            state.SkipWithError("the gameplay scene did not load");
            return;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGameplaySceneFirstTime)->Unit(benchmark::kMillisecond);

}  // namespace
