// Heap allocations per frame of the gameplay scene, headless, once it has settled: each one is a
// trip through the allocator that a steady frame should not need. With the argument 1 each frame
// is also gathered for drawing, as a window does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "GameScene.h"
#include "engine/render/RenderFrame.h"
#include "game/flow/Scenes.h"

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
    bench::GameScene game;
    game.engine().prefs().setInt("KontrollerFirst", 1);  // past the first-entry chooser, which freezes time
    if (!game.load(game::kGameplayScene)) {
        state.SkipWithError("the gameplay scene did not load");
        return;
    }
    game.play(600);  // ten seconds: traffic and lamps settle
    eng::Engine& engine = game.engine();
    const bool gathered = state.range(0) == 1;
    eng::RenderFrame frame;
    if (gathered) engine.buildRenderFrame(frame);

    const long before = gAllocations.load();
    for (auto _ : state) {
        engine.frame(1.f / 60);
        if (gathered) engine.buildRenderFrame(frame);
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameplayFrameAllocations)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
