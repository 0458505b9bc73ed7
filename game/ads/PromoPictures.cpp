/*
 * Paints ten small pictures from rectangles, circles and sine-shaped hills, without image files.
 * registerPromoPictures() stores one painter per picture; when a painter runs it makes a Canvas,
 * has paint() draw the numbered scene on it and hands over the pixels. Every shape ends in
 * Canvas::dot(), which clips and blends, so scenes may draw past the edges. Later shapes cover
 * earlier ones, so each scene goes from the sky forward.
 */
#include "game/ads/PromoPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextureLibrary.h"

namespace game {

namespace {

constexpr int kWidth = 320, kHeight = 200;

// RGBA bytes, row by row from the top left, starting as opaque white: 320 * 200 * 4 = 256000
// bytes. y grows downwards.
struct Canvas {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4, 255);

    void dot(int x, int y, eng::Color c) {
        // Shapes rely on this test to run over the edges; without it they would write outside the
        // buffer.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        std::uint8_t* p = &pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
        const float a = c.a;
        const float src[3] = {c.r, c.g, c.b};
        // Mixes the colour over what is there by its alpha: 0.6 at alpha 0.5 over 255 gives 127.5
        // + 76.5 = 204. The clamp keeps the sum within a byte.
        for (int i = 0; i < 3; ++i) p[i] = std::uint8_t(std::lround(p[i] * (1 - a) + std::clamp(src[i], 0.f, 1.f) * 255 * a));
        // The picture itself stays opaque, whatever alpha was painted.
        p[3] = 255;
    }
    void rect(int x0, int y0, int w, int h, eng::Color c) {
        // The far edges are left out, so rectangles set side by side do not overlap, and a width
        // or height of 0 or less draws nothing.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) dot(x, y, c);
    }
    void circle(float cx, float cy, float r, eng::Color c) {
        // Tests each pixel of the enclosing square against the squared radius, which needs no
        // square root.
        for (int y = int(cy - r); y <= int(cy + r); ++y)
            for (int x = int(cx - r); x <= int(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) dot(x, y, c);
    }
    // Ground rising and falling like hills: `height` above the bottom at each column.
    void hills(float base, float amplitude, float waves, float phase, eng::Color c) {
        for (int x = 0; x < kWidth; ++x) {
            // Rows count downwards, so a positive sine lifts the ground. With base 70, amplitude
            // 12 and phase 0 the top is row 130 at x = 0 and stays between 118 and 142; `waves` is
            // the number of full swells across the picture.
            const float top = kHeight - base - amplitude * std::sin(phase + waves * 6.2832f * x / kWidth);
            // Fills down to the bottom edge, so nearer hills must be painted after farther ones.
            for (int y = int(top); y < kHeight; ++y) dot(x, y, c);
        }
    }
    void sky(eng::Color top, eng::Color bottom) {
        for (int y = 0; y < kHeight; ++y) {
            // Dividing by kHeight - 1 makes the last row exactly the bottom colour.
            const float t = float(y) / (kHeight - 1);
            rect(0, y, kWidth, 1, {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                                   top.b + (bottom.b - top.b) * t, 1});
        }
    }
};

// A boxy vehicle facing right: body, cabin, two wheels.
void vehicle(Canvas& c, int x, int groundY, int length, eng::Color body) {
    // The height follows from the length: 90 gives h = 30, a body from groundY - 40 to groundY -
    // 10, and a cabin 20 high that ends where the body begins.
    const int h = length / 3;
    c.rect(x, groundY - h - 10, length, h, body);
    c.rect(x + length * 3 / 5, groundY - h * 2 + 0, length * 2 / 5 - 6, h - 10, body);
    // The window sits 6 pixels inside the cabin. Its height is h - 22, so a vehicle shorter than
    // 69 gets none.
    c.rect(x + length * 3 / 5 + 6, groundY - h * 2 + 6, length * 2 / 5 - 20, h - 22, {0.75f, 0.9f, 1, 1});
    for (int wx : {x + length / 5, x + length * 4 / 5})
        c.circle(float(wx), float(groundY - 10), float(h) * 0.38f, {0.08f, 0.08f, 0.1f, 1});
}

const eng::Color kWhite{1, 1, 1, 1};

void paint(Canvas& c, int game) {
    switch (game) {
        case 1:  // containers on a quay
            c.sky({0.35f, 0.6f, 0.9f, 1}, {0.8f, 0.9f, 1, 1});
            c.rect(0, 150, kWidth, 50, {0.15f, 0.3f, 0.55f, 1});
            // i % 3 makes stacks of 1, 2, 3 and 1 containers, each layer 24 pixels above the last.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j <= i % 3; ++j)
                    c.rect(20 + i * 48, 130 - j * 24, 44, 22, eng::Color{0.9f - 0.2f * j, 0.3f + 0.15f * i, 0.2f, 1});
            vehicle(c, 210, 168, 90, {0.95f, 0.7f, 0.1f, 1});
            break;
        case 2:  // tractor in green fields
            c.sky({0.5f, 0.75f, 1, 1}, {0.95f, 0.95f, 0.8f, 1});
            c.circle(260, 45, 22, {1, 0.9f, 0.4f, 1});
            c.hills(70, 12, 1.5f, 0, {0.4f, 0.65f, 0.25f, 1});
            c.hills(40, 6, 3, 1, {0.3f, 0.5f, 0.15f, 1});
            vehicle(c, 80, 172, 120, {0.8f, 0.15f, 0.1f, 1});
            break;
        case 3:  // ambulance with a cross
            c.sky({0.85f, 0.88f, 0.95f, 1}, {0.6f, 0.65f, 0.75f, 1});
            c.rect(0, 165, kWidth, 35, {0.25f, 0.25f, 0.28f, 1});
            vehicle(c, 60, 175, 200, kWhite);
            // Two bars crossing at (130, 106), painted after the vehicle because its body would
            // cover them.
            c.rect(112, 100, 36, 12, {0.85f, 0.1f, 0.15f, 1});
            c.rect(124, 88, 12, 36, {0.85f, 0.1f, 0.15f, 1});
            break;
        case 4:  // ladder against a tower
            c.sky({0.95f, 0.55f, 0.25f, 1}, {1, 0.85f, 0.5f, 1});
            c.rect(190, 30, 90, 170, {0.45f, 0.35f, 0.35f, 1});
            for (int y = 45; y < 190; y += 30) c.rect(205, y, 20, 16, {1, 0.8f, 0.3f, 1});
            // Each rung is 11 pixels right of and 12 above the last, from (60, 170) to (181, 38),
            // where the 26-pixel rung reaches over the tower's edge at 190.
            for (int i = 0; i < 12; ++i) c.rect(60 + i * 11, 170 - i * 12, 26, 4, {0.85f, 0.85f, 0.9f, 1});
            vehicle(c, 20, 190, 120, {0.85f, 0.15f, 0.1f, 1});
            break;
        case 5:  // taxi under the moon
            c.sky({0.05f, 0.05f, 0.2f, 1}, {0.3f, 0.15f, 0.4f, 1});
            c.circle(60, 45, 20, {0.95f, 0.95f, 0.8f, 1});
            // The remainder varies the roof lines without random numbers, so the picture is the
            // same each time: tops at 60, 97, 84, 71 and so on. Walls running below the picture
            // are clipped.
            for (int i = 0; i < 6; ++i) c.rect(150 + i * 28, 60 + (i * 37) % 50, 24, 140, {0.1f, 0.1f, 0.2f, 1});
            for (int i = 0; i < 14; ++i) c.rect(154 + (i * 53) % 160, 80 + (i * 29) % 100, 6, 6, {1, 0.9f, 0.4f, 1});
            vehicle(c, 40, 188, 130, {1, 0.8f, 0.1f, 1});
            break;
        case 6:  // minibus on a hill road
            c.sky({0.55f, 0.8f, 1, 1}, {1, 0.95f, 0.85f, 1});
            c.hills(90, 30, 1, 2, {0.55f, 0.7f, 0.35f, 1});
            c.rect(0, 160, kWidth, 40, {0.35f, 0.33f, 0.3f, 1});
            vehicle(c, 90, 178, 150, {0.95f, 0.75f, 0.15f, 1});
            break;
        case 7:  // rally car in a dust cloud between pines
            c.sky({0.6f, 0.8f, 0.95f, 1}, {0.95f, 0.85f, 0.7f, 1});
            for (int i = 0; i < 7; ++i) {
                const int x = 10 + i * 46;
                c.rect(x + 8, 120, 6, 50, {0.35f, 0.22f, 0.1f, 1});
                for (int k = 0; k < 4; ++k) c.rect(x + k * 4 - 4, 70 + k * 14, 30 - k * 8, 14, {0.1f, 0.35f, 0.15f, 1});
            }
            c.rect(0, 165, kWidth, 35, {0.7f, 0.55f, 0.35f, 1});
            // Half-transparent puffs 9 pixels apart with radius 14 overlap, so the cloud is denser
            // in its middle.
            for (int i = 0; i < 9; ++i) c.circle(40 + i * 9, 160 - (i % 3) * 6, 14, {0.85f, 0.75f, 0.6f, 0.5f});
            vehicle(c, 150, 182, 120, {0.1f, 0.3f, 0.85f, 1});
            break;
        case 8:  // tow truck with its hook
            c.sky({0.7f, 0.75f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1});
            c.rect(0, 160, kWidth, 40, {0.3f, 0.3f, 0.32f, 1});
            for (int x = 0; x < kWidth; x += 40) c.rect(x, 178, 22, 4, kWhite);
            vehicle(c, 150, 175, 140, {0.2f, 0.5f, 0.5f, 1});
            c.rect(120, 95, 60, 6, {0.2f, 0.2f, 0.2f, 1});
            c.rect(120, 95, 4, 40, {0.2f, 0.2f, 0.2f, 1});
            vehicle(c, 20, 175, 95, {0.7f, 0.2f, 0.2f, 1});
            break;
        case 9:  // snow plough in the mountains
            c.sky({0.45f, 0.6f, 0.85f, 1}, {0.85f, 0.9f, 1, 1});
            c.hills(100, 50, 1.2f, 0.5f, {0.55f, 0.6f, 0.7f, 1});
            c.hills(55, 8, 2, 0, kWhite);
            // Multiplying and taking the remainder scatters the flakes in a fixed pattern; the
            // plough comes later and covers those behind it.
            for (int i = 0; i < 30; ++i) c.circle(float((i * 67) % kWidth), float((i * 41) % 150), 2.5f, kWhite);
            vehicle(c, 110, 182, 130, {1, 0.55f, 0.1f, 1});
            // The blade starts at x = 240, just where the body ends (110 + 130).
            c.rect(240, 150, 14, 34, {0.9f, 0.9f, 0.2f, 1});
            break;
        // Picture 10, and also what another number would get.
        default:  // ferry on the waves
            c.sky({0.4f, 0.7f, 0.95f, 1}, {0.9f, 0.95f, 1, 1});
            c.rect(40, 100, 240, 50, kWhite);
            c.rect(100, 70, 120, 30, {0.9f, 0.9f, 0.95f, 1});
            c.rect(180, 45, 16, 25, {0.85f, 0.2f, 0.15f, 1});
            for (int i = 0; i < 5; ++i) c.rect(110 + i * 22, 78, 14, 12, {0.3f, 0.5f, 0.8f, 1});
            c.hills(40, 6, 6, 0, {0.1f, 0.45f, 0.65f, 1});
            break;
    }
}

}  // namespace

void registerPromoPictures(eng::TextureLibrary& textures) {
    for (int game = 1; game <= 10; ++game) {
        std::string name = "promo";
        name += std::to_string(game);
        // The number is captured by value, since the painter runs after this loop has ended.
        textures.addPainter(name, [game] {
            Canvas c;
            paint(c, game);
            return eng::TextureData{kWidth, kHeight, std::move(c.pixels)};
        });
    }
}

}  // namespace game
