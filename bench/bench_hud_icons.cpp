// The driving HUD's icon sheet, painted the first time the HUD is drawn: whatever it costs lands
// in that frame.
#include <benchmark/benchmark.h>

#include "engine/render/TextureLibrary.h"
#include "game/vehicle/HudIcons.h"

namespace {

void BM_PaintHudIcons(benchmark::State& state) {
    for (auto _ : state) {
        eng::TextureLibrary textures;
        game::registerHudIcons(textures);
        benchmark::DoNotOptimize(textures.find(game::kHudIcons));
    }
}
BENCHMARK(BM_PaintHudIcons)->Unit(benchmark::kMillisecond);

}  // namespace
