// The mission scene: how long it takes to load, and a frame of its busiest mission (seven
// suspects in the town) beside BM_CityTrafficFrame.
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
#include "game/modes/Missions.h"

namespace {

class MissionScene {
public:
    explicit MissionScene(int mission) {
        eng::registerEngineTypes(types_);
        game::registerGameTypes(types_);
        engine_ = std::make_unique<eng::Engine>(types_, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR);
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(std::string(DEVRIYE_CONTENT_DIR) + "/assets"))
            if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            if (const std::string error = engine_->assets().loadFile(f.string()); !error.empty()) std::cerr << error << "\n";
        engine_->sounds().loadDirectory(DEVRIYE_SOUND_DIR, [](const std::string& e) { std::cerr << e << "\n"; });
        game::registerModels(engine_->meshes());
        engine_->prefs().setInt("LevelsNew", mission);
    }
    // Loads the scene and runs its set-up: what the player waits for after a win.
    void load() {
        engine_->loadScene(game::kMissionScene);
        engine_->frame(0);
    }
    eng::Engine& engine() { return *engine_; }

private:
    eng::TypeRegistry types_;
    std::unique_ptr<eng::Engine> engine_;
};

void BM_MissionSceneLoad(benchmark::State& state) {
    MissionScene scene(1);
    for (auto _ : state) scene.load();
    for (const auto& e : scene.engine().loadErrors()) std::cerr << e << "\n";
}
BENCHMARK(BM_MissionSceneLoad)->Unit(benchmark::kMillisecond);

void BM_MissionMapFrame(benchmark::State& state) {
    MissionScene scene(16);
    scene.load();
    for (int i = 0; i < 120; ++i) scene.engine().frame(1.f / 60);  // the suspects get going
    for (auto _ : state) scene.engine().frame(1.f / 60);
}
BENCHMARK(BM_MissionMapFrame)->Unit(benchmark::kMillisecond);

}  // namespace
