// Heap allocations per frame of the gameplay scene, headless, once it has settled: each one is a
// trip through the allocator that a steady frame should not need.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "game/Registry.h"
#include "game/ads/HouseAds.h"
#include "game/content/Models.h"
#include "game/garage/ShopPictures.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counting replacements for the global allocator, for the whole bench program. GCC takes the
// malloc inside the replaced new for a mismatch with the free inside the replaced delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_GameplayFrameAllocations(benchmark::State& state) {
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
    game::prepareAds(engine);  // the scene names the promotion pictures
    game::registerShopPictures(engine.textures());
    engine.prefs().setInt("KontrollerFirst", 1);  // past the first-entry chooser, which freezes time
    engine.loadScene("OyunYedek");
    engine.frame(0);
    if (!engine.loadErrors().empty() || !engine.scene() || engine.scene()->name() != "OyunYedek") {
        for (const auto& e : engine.loadErrors()) report(e);
        state.SkipWithError("the gameplay scene did not load");
        return;
    }
    for (int i = 0; i < 600; ++i) engine.frame(1.f / 60);  // ten seconds: traffic and lamps settle

    const long before = gAllocations.load();
    for (auto _ : state) engine.frame(1.f / 60);
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameplayFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
