// Loading the gameplay scene with every parking level and race track in it (all built, one of
// each shown), headless: the wait between the menu's button and the first gameplay frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "game/Registry.h"
#include "game/content/Models.h"

namespace {

void BM_LoadGameplaySceneWithCourses(benchmark::State& state) {
    eng::TypeRegistry types;
    eng::registerEngineTypes(types);
    game::registerGameTypes(types);
    eng::Engine engine(types, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR);
    auto report = [](const std::string& e) { std::cerr << e << "\n"; };
    std::vector<std::filesystem::path> assets;
    for (const auto& e : std::filesystem::directory_iterator(std::string(DEVRIYE_CONTENT_DIR) + "/assets"))
        if (e.path().extension() == ".json") assets.push_back(e.path());
    std::sort(assets.begin(), assets.end());
    for (const auto& a : assets)
        if (const std::string error = engine.assets().loadFile(a.string()); !error.empty()) report(error);
    engine.sounds().loadDirectory(DEVRIYE_SOUND_DIR, report, eng::SoundData::LengthOnly);
    game::registerModels(engine.meshes());
    // A race with a parking level left over from before: both kinds of course shown at set-up.
    engine.prefs().setInt("KontrollerFirst", 1);
    engine.prefs().setInt("StartGO", 1);
    engine.prefs().setInt("LevelPlayNew", 21);
    for (auto _ : state) {
        engine.prefs().setInt("CheckpointPlayNew", 22);
        engine.loadScene("OyunYedek");
        engine.frame(0);  // replaces the scene at its end
        engine.frame(0);  // sets it up and plays its first frame
    }
}
BENCHMARK(BM_LoadGameplaySceneWithCourses)->Unit(benchmark::kMillisecond);

}  // namespace
