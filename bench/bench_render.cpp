// The renderer's CPU work per frame that needs no display: gathering the gameplay scene, turning
// a city's draw items into instanced batches, and laying out the text of a busy screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/RenderBatches.h"
#include "engine/platform/TextLayout.h"
#include "engine/render/RenderFrame.h"
#include "engine/save/MemoryPrefStore.h"
#include "game/Registry.h"
#include "game/content/Models.h"
#include "game/flow/Scenes.h"

#include <glm/gtc/matrix_transform.hpp>  // after Math.h, which configures glm

namespace {

struct City {
    eng::MeshLibrary meshes;
    std::vector<eng::DrawItem> draws;
};

// 2,000 items spread over a square kilometre: buildings and props over 72 meshes, and the tinted
// glass of 40 cars over 8 more, which must be sorted back to front.
City makeCity() {
    City city;
    std::vector<eng::MeshId> solid, glass;
    for (int m = 0; m < 80; ++m) {
        eng::MeshData mesh;
        mesh.vertices.resize(24);
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
            mesh.vertices[v].position = eng::Vec3(float(v % 3), float(v % 5), float(v % 7));
        for (std::uint32_t t = 0; t < 36; ++t) mesh.indices.push_back(t % 24);
        (m < 72 ? solid : glass).push_back(city.meshes.add("mesh" + std::to_string(m), std::move(mesh)));
    }
    eng::Random random(3);
    for (int i = 0; i < 2000; ++i) {
        const bool isGlass = i % 50 == 0;
        const std::vector<eng::MeshId>& pool = isGlass ? glass : solid;
        eng::DrawItem item;
        item.mesh = pool[std::size_t(random.range(0, int(pool.size())))];
        item.model = glm::translate(eng::Mat4(1), eng::Vec3(random.range(-500.f, 500.f), 0, random.range(-500.f, 500.f)));
        item.color.a = isGlass ? 0.5f : 1.f;
        city.draws.push_back(item);
    }
    return city;
}

void BM_PlanCityBatches(benchmark::State& state) {
    const City city = makeCity();
    const eng::Mat4 everything = glm::ortho(-1e4f, 1e4f, -1e4f, 1e4f, -1e4f, 1e4f);  // the worst case: all in view
    std::size_t batches = 0;
    for (auto _ : state) {
        eng::BatchPlan plan = eng::planBatches(city.draws, city.meshes, everything, eng::Vec3(0, 2, 0));
        batches = plan.batches.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["batches"] = double(batches);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(city.draws.size()));
}
BENCHMARK(BM_PlanCityBatches);

void BM_LayoutScreenText(benchmark::State& state) {
    const std::vector<std::string> labels = {
        "Yükleniyor... ığüşöç İĞÜŞÖÇ", "₺ 12.450", "Ceza puanı: 3", "BAŞLA", "87 km/s", "%65",
        "Görev: Şehir merkezindeki şüpheli aracı takip et ve çevirme noktasına ulaşmadan durdur.",
    };
    for (auto _ : state)
        for (int copy = 0; copy < 5; ++copy)
            for (const std::string& label : labels) benchmark::DoNotOptimize(eng::layoutText(label, 40, copy % 2 == 1, 680));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 5 * std::int64_t(labels.size()));
}
BENCHMARK(BM_LayoutScreenText);

// The game's gameplay scene as the game loads it, headless.
class Gameplay {
public:
    Gameplay() {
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
        engine_->loadScene(game::kGameplayScene);
        engine_->frame(0);
        for (const auto& e : engine_->loadErrors()) std::cerr << e << "\n";
        for (int i = 0; i < 120; ++i) engine_->frame(1.f / 60);  // lamps settle, traffic gets going
    }
    eng::Engine& engine() { return *engine_; }

private:
    eng::TypeRegistry types_;
    std::unique_ptr<eng::Engine> engine_;
};

// What the game's --stats calls gathering the scene: one frame's draw items, lights and UI from
// the gameplay city, each after a frame of play so that the traffic has moved.
void BM_GatherGameplayCity(benchmark::State& state) {
    Gameplay g;
    eng::Engine& engine = g.engine();
    if (!engine.scene()) {
        state.SkipWithError("the gameplay scene did not load");
        return;
    }
    eng::RenderFrame frame;
    for (auto _ : state) {
        engine.frame(1.f / 60);
        const auto start = std::chrono::steady_clock::now();
        engine.buildRenderFrame(frame);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(frame.draws.data());
    }
    state.counters["draws"] = double(frame.draws.size());
    state.counters["ui"] = double(frame.ui.size());
}
BENCHMARK(BM_GatherGameplayCity)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
