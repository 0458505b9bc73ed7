#include "game/content/Surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr int N = kSurfaceSize;

std::uint32_t hash(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float random01(int x, int y, int seed) { return float(hash(x, y, seed) & 0xffffu) / 65535.f; }

// Smooth noise on a lattice of `cells` across the texture, wrapping so the texture tiles.
float valueNoise(float u, float v, int cells, int seed) {
    const float x = u * float(cells), y = v * float(cells);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    // Each corner hashed once, and the wrap worked out once per axis: this runs for every texel
    // of every surface at start-up.
    const auto wrap = [cells](int i) { return i >= 0 && i < cells ? i : (i % cells + cells) % cells; };
    const int i0 = wrap(x0), i1 = i0 + 1 == cells ? 0 : i0 + 1;
    const int j0 = wrap(y0), j1 = j0 + 1 == cells ? 0 : j0 + 1;
    const float a = random01(i0, j0, seed), b = random01(i1, j0, seed);
    const float c = random01(i0, j1, seed), d = random01(i1, j1, seed);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = a + (b - a) * sx;
    const float bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

// Several octaves, 0..1 around 0.5.
float fractal(float u, float v, int cells, int seed, int octaves = 4) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(u, v, cells << o, seed + o) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
    }
    return sum / weight;
}

struct Texel {
    float r, g, b, a = 1;
};

using Painter = std::function<Texel(int x, int y, float u, float v)>;

std::vector<std::uint8_t> paint(const Painter& painter) {
    std::vector<std::uint8_t> pixels(std::size_t(N) * N * 4);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const Texel t = painter(x, y, (float(x) + 0.5f) / N, (float(y) + 0.5f) / N);
            std::uint8_t* p = &pixels[(std::size_t(y) * N + std::size_t(x)) * 4];
            const auto byte = [](float f) { return std::uint8_t(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
            p[0] = byte(t.r);
            p[1] = byte(t.g);
            p[2] = byte(t.b);
            p[3] = byte(t.a);
        }
    }
    return pixels;
}

Texel grey(float f) { return {f, f, f}; }

// Distance to the nearest line of a grid of `count` lines across 0..1, in texels.
float toGridLine(float u, int count) {
    const float f = u * float(count);
    return std::fabs(f - std::round(f)) / float(count) * N;
}

Texel asphalt(int x, int y, float u, float v) {
    const float grain = random01(x, y, 11) * 0.18f;
    const float patches = fractal(u, v, 4, 12);  // worn and patched areas
    const float wear = std::clamp((patches - 0.55f) * 3, 0.f, 1.f);
    const float tar = std::clamp((0.38f - fractal(u, v, 6, 13)) * 5, 0.f, 1.f);
    return grey(0.86f + grain - 0.09f + wear * 0.1f - tar * 0.12f);
}

Texel paving(int x, int y, float u, float v) {
    // Four by four slabs, each a little different, with darker joints.
    const int tx = int(u * 4), ty = int(v * 4);
    const float tint = 0.9f + random01(tx, ty, 21) * 0.1f;
    const float joint = std::min(toGridLine(u, 4), toGridLine(v, 4));
    const float seam = joint < 1.5f ? 0.7f : 1.f;
    const float grain = random01(x, y, 22) * 0.1f + fractal(u, v, 8, 23, 3) * 0.08f;
    const float f = (tint + grain - 0.09f) * seam;
    return {f, f * 0.99f, f * 0.96f};
}

Texel kerb(int x, int y, float u, float v) {
    // Stones a metre long (two a repeat) with a joint between them.
    const float joint = toGridLine(u, 2);
    const float grain = random01(x, y, 31) * 0.12f + fractal(u, v, 8, 32, 3) * 0.1f;
    return grey((0.9f + grain - 0.1f) * (joint < 1.2f ? 0.72f : 1.f));
}

Texel plaster(int x, int y, float u, float v) {
    const float grain = random01(x, y, 41) * 0.06f;
    const float cloud = fractal(u, v, 4, 42) * 0.12f;
    // Rain streaks run down from the sills.
    const float streak = std::clamp((fractal(u * 1.f, v * 0.1f, 16, 43, 2) - 0.6f) * 2, 0.f, 0.1f);
    return grey(0.94f + grain + cloud - 0.09f - streak);
}

Texel brick(int x, int y, float u, float v) {
    // 16 courses a repeat, each row shifted by half a brick.
    const int row = int(v * 16);
    const float shifted = u + (row % 2 ? 0.5f / 8 : 0);
    const int column = int(std::floor(shifted * 8));
    const bool mortar = toGridLine(v, 16) < 1.4f || toGridLine(shifted, 8) < 1.4f;
    if (mortar) return grey(1.0f);
    const float tone = 0.78f + random01(column, row, 51) * 0.2f + random01(x, y, 52) * 0.06f;
    return {tone, tone * 0.88f, tone * 0.82f};
}

Texel roofGravel(int x, int y, float u, float v) {
    return grey(0.8f + random01(x, y, 61) * 0.25f + fractal(u, v, 4, 62) * 0.1f - 0.05f);
}

Texel roofTiles(int x, int y, float u, float v) {
    // Rows of tiles overlapping downwards: darker under each row's lower edge.
    const float inRow = v * 8 - std::floor(v * 8);
    const int row = int(v * 8);
    const float shifted = u + (row % 2 ? 0.5f / 6 : 0);
    const bool gap = toGridLine(shifted, 6) < 1.2f;
    const float tone = (0.75f + 0.25f * inRow) * (gap ? 0.75f : 1.f) + random01(x, y, 71) * 0.06f;
    return grey(tone + random01(int(shifted * 6), row, 72) * 0.08f);
}

Texel grass(int x, int y, float u, float v) {
    const float blades = random01(x, y, 81) * 0.2f;
    const float patches = fractal(u, v, 4, 82) * 0.3f;
    const float dry = std::clamp((fractal(u, v, 3, 83) - 0.6f) * 2, 0.f, 1.f);
    const float f = 0.75f + blades + patches - 0.12f;
    return {f * (1 + dry * 0.3f), f, f * (1 - dry * 0.2f)};
}

// Four windows across: a frame, a glass pane that reflects the sky brighter at the top, and a
// mullion; the alpha is the lit mask for the night (windows 0 and 2 lit).
Texel windows(int x, int, float u, float v) {
    const int cell = std::min(3, int(u * 4));
    const float cu = u * 4 - float(cell);
    const float edge = std::min({cu, 1 - cu, v, 1 - v});
    const bool lit = cell == 0 || cell == 2;
    if (edge < 0.07f) return {0.85f, 0.85f, 0.85f, 0};  // frame
    if (std::fabs(cu - 0.5f) < 0.025f || std::fabs(v - 0.42f) < 0.02f) return {0.8f, 0.8f, 0.8f, 0};  // mullions
    const float sky = 1.1f - v * 0.45f + random01(x / 8, cell, 91) * 0.05f;
    // A curtain in some, drawn half across, seen by day and softening the light at night.
    const bool curtain = cell == 1 && cu > 0.55f;
    if (curtain) return {0.95f, 0.85f, 0.7f, 0.05f};
    return {sky * 0.95f, sky, sky * 1.05f, lit ? 1.f : 0.06f};
}

}  // namespace

void registerSurfaces(eng::TextureLibrary& textures) {
    using namespace surface;
    const std::pair<Layer, Painter> layers[] = {
        {kAsphalt, asphalt},   {kPaving, paving},         {kKerb, kerb},           {kPlaster, plaster},
        {kBrick, brick},       {kRoofGravel, roofGravel}, {kRoofTiles, roofTiles}, {kGrass, grass},
        {kWindows, windows},
    };
    std::vector<std::string> names;
    for (const auto& [surface, painter] : layers) {
        std::string name = "surface_";
        name += std::to_string(int(surface));
        textures.addPainter(name, [painter = painter] { return eng::TextureData{N, N, paint(painter)}; });
        names.push_back(name);
    }
    textures.setSurfaces(std::move(names));
}

}  // namespace game
