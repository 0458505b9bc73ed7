// The renderer's CPU work per frame that needs no display: gathering the gameplay scene, turning
// a city's draw items into instanced batches, and laying out the text of a busy screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "GameScene.h"
#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/RenderBatches.h"
#include "engine/platform/TextLayout.h"
#include "engine/render/RenderFrame.h"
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
    eng::KeptBounds kept;
    for (auto _ : state) {
        // One view, so the bounds every view of a frame shares are counted here, kept from frame
        // to frame as the renderer keeps them: this city stands still.
        const std::vector<eng::Sphere>& bounds = kept.update(city.draws, city.meshes);
        eng::BatchPlan plan = eng::planBatches(city.draws, bounds, city.meshes, everything, eng::Vec3(0, 2, 0));
        batches = plan.batches.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["batches"] = double(batches);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(city.draws.size()));
}
BENCHMARK(BM_PlanCityBatches);

// A shadow cascade's casters over the same city, all of them in the sun's view.
void BM_PlanCityShadowBatches(benchmark::State& state) {
    const City city = makeCity();
    const std::vector<eng::Sphere> bounds = eng::itemBounds(city.draws, city.meshes);
    const eng::Mat4 everything = glm::ortho(-1e4f, 1e4f, -1e4f, 1e4f, -1e4f, 1e4f);
    for (auto _ : state) benchmark::DoNotOptimize(eng::planShadowBatches(city.draws, bounds, everything));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(city.draws.size()));
}
BENCHMARK(BM_PlanCityShadowBatches);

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

// What the game's --stats calls gathering the scene: one frame's draw items, lights and UI from
// the gameplay city in free drive, each after a frame of play so that the traffic has moved. The
// argument is the weather as the menu stores it: 0 day, 1 night, 2 rain.
void BM_GatherGameplayCity(benchmark::State& state) {
    bench::GameScene game;
    eng::PrefStore& prefs = game.engine().prefs();
    prefs.setInt("KontrollerFirst", 1);  // past the first-entry chooser, which stops time
    prefs.setInt("StartGO", 0);
    prefs.setInt("FreeDriveWeather", int(state.range(0)));
    if (!game.load(game::kGameplayScene)) {
        state.SkipWithError("the gameplay scene did not load");
        return;
    }
    game.play(120);  // lamps settle, traffic gets going
    eng::Engine& engine = game.engine();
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
BENCHMARK(BM_GatherGameplayCity)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A whole frame of play in free drive and its gathering for drawing: our own CPU per frame, bar
// the GL calls. The argument is the weather, as above.
void BM_GameplayFrameAndGather(benchmark::State& state) {
    bench::GameScene game;
    eng::PrefStore& prefs = game.engine().prefs();
    prefs.setInt("KontrollerFirst", 1);
    prefs.setInt("StartGO", 0);
    prefs.setInt("FreeDriveWeather", int(state.range(0)));
    if (!game.load(game::kGameplayScene)) {
        state.SkipWithError("the gameplay scene did not load");
        return;
    }
    game.play(120);
    eng::Engine& engine = game.engine();
    eng::RenderFrame frame;
    for (auto _ : state) {
        engine.frame(1.f / 60);
        engine.buildRenderFrame(frame);
        benchmark::DoNotOptimize(frame.draws.data());
    }
    state.counters["particles"] = double(frame.particles.size());
}
BENCHMARK(BM_GameplayFrameAndGather)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
