// The garage shop as a player uses it: opening a category's tab, then pressing one of its item
// buttons, each handled within one frame of the real garage scene. Reports the slowest frame in
// the main thread's own CPU time, the figure that must stay under 2 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/ui/UiSystem.h"
#include "game/Registry.h"
#include "game/content/Models.h"
#include "game/garage/ShopPictures.h"

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

const eng::TypeRegistry& types() {
    static const eng::TypeRegistry registry = [] {
        eng::TypeRegistry t;
        eng::registerEngineTypes(t);
        game::registerGameTypes(t);
        return t;
    }();
    return registry;
}

// The game's content as the application loads it, without a window.
std::unique_ptr<eng::Engine> garage() {
    auto engine = std::make_unique<eng::Engine>(types(), std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR);
    const auto complain = [](const std::string& e) { std::cerr << e << "\n"; };
    engine->sounds().loadDirectory(DEVRIYE_SOUND_DIR, complain, eng::SoundData::LengthOnly);
    for (const auto& f : std::filesystem::directory_iterator(std::string(DEVRIYE_CONTENT_DIR) + "/assets"))
        if (const std::string err = engine->assets().loadFile(f.path().string()); !err.empty()) complain(err);
    game::registerModels(engine->meshes());
    game::registerShopPictures(*engine);
    // Everything owned, so each press chooses its item at once and the loop can go on for ever.
    for (const char* family : {"ColorN", "WindowN", "SpoilerN", "StickerN", "WheelN", "LightColorsN"})
        for (int k = 1; k <= 13; ++k) engine->prefs().setInt(family + std::to_string(k), 1);
    engine->loadScene("Garage");
    engine->frame(0);
    engine->runPendingStarts();
    return engine;
}

void press(eng::Engine& engine, const std::string& path) {
    eng::Object* o = engine.scene()->find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    engine.ui().pressDown(*o);
    engine.ui().pressUp(*o);
}

struct Visit {
    const char* tab;
    const char* item;
};

const Visit kVisits[] = {
    {"PaintTab", "Paint/ColorsMenu/Item3"},      {"WindowTab", "Window/WindowMenu/Item5"},
    {"SpoilersTab", "Spoilers/SpoilerMenu/Item7"}, {"StickersTab", "Stickers/WheelMenu/Item4"},
    {"WheelsTab", "Wheels/WheelMenu/Item9"},      {"LightsTab", "Lights/SpoilerMenu/Item2"},
};

void BM_ShopTabAndItemPress(benchmark::State& state) {
    auto engine = garage();
    press(*engine, "Canvas/MainMenu/GarageButton");
    for (int i = 0; i < 60; ++i) engine->frame(1.f / 60);
    std::vector<std::string> presses;
    for (const Visit& v : kVisits) {
        presses.push_back(std::string("Canvas/GarageView/ShopTabs/") + v.tab);
        presses.push_back(std::string("Canvas/GarageView/Shop/") + v.item);
    }
    double slowest = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        press(*engine, presses[n++ % presses.size()]);
        engine->frame(1.f / 60);
        slowest = std::max(slowest, threadCpuSeconds() - start);
    }
    state.counters["slowest_frame_ms"] = 1000 * slowest;
}
BENCHMARK(BM_ShopTabAndItemPress)->Unit(benchmark::kMicrosecond);

}  // namespace
