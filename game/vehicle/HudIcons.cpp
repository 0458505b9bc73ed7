#include "game/vehicle/HudIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace game {

namespace {

constexpr int kSheet = 512;  // pixels square; a button picture is a 128-pixel cell
constexpr int kSamples = 4;  // per pixel and axis, for smooth edges

// Inside or not, in the picture's own 0..1 square; `lo` and `hi` bound it, so painting it
// visits only the pixels it may cover.
struct Shape {
    std::function<bool(eng::Vec2)> inside;
    eng::Vec2 lo{0}, hi{1};
    bool operator()(eng::Vec2 p) const { return inside(p); }
};

const eng::Color kPlate{0.95f, 0.96f, 0.98f, 1};
const eng::Color kInk{0.1f, 0.14f, 0.27f, 1};
const eng::Color kGreen{0.1f, 0.62f, 0.25f, 1};
const eng::Color kRed{0.86f, 0.12f, 0.12f, 1};
const eng::Color kBlue{0.12f, 0.36f, 0.9f, 1};
const eng::Color kAmber{0.96f, 0.62f, 0.08f, 1};
const eng::Color kRubber{0.13f, 0.14f, 0.16f, 1};
const eng::Color kRidge{0.3f, 0.32f, 0.36f, 1};
const eng::Color kMetal{0.66f, 0.69f, 0.74f, 1};

struct Cell {
    int x, y, w, h;  // pixels on the sheet
};

Cell cellOf(HudIcon icon) {
    const int i = static_cast<int>(icon);
    if (i < 9) return {(i % 3) * 128, (i / 3) * 128, 128, 128};
    switch (icon) {
        case HudIcon::Gas: return {384, 0, 128, 256};
        case HudIcon::Brake: return {384, 256, 128, 192};
        case HudIcon::Handbrake: return {0, 384, 256, 128};  // the lever lies on its side
        default: return {256, 384, 128, 128};
    }
}

class Sheet {
public:
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kSheet) * kSheet * 4, 0);

    // Paints `shape` over the cell, blending by how much of each pixel it covers. Only pixels on
    // an edge (a neighbour's centre lies on the other side) are sampled finely: no shape here is
    // thinner than two pixels, and the whole sheet paints while the HUD first shows.
    void paint(Cell c, const Shape& shape, eng::Color colour) {
        // The shape's bounds in the cell's pixels, with a pixel to spare on every side.
        const int x0 = std::max(int(std::floor(shape.lo.x * float(c.w))) - 1, 0);
        const int y0 = std::max(int(std::floor(shape.lo.y * float(c.h))) - 1, 0);
        const int x1 = std::min(int(std::ceil(shape.hi.x * float(c.w))) + 1, c.w);
        const int y1 = std::min(int(std::ceil(shape.hi.y * float(c.h))) + 1, c.h);
        if (x0 >= x1 || y0 >= y1) return;
        const Cell area{x0, y0, x1 - x0, y1 - y0};  // within the cell
        std::vector<std::uint8_t> centres(std::size_t(area.w) * std::size_t(area.h));
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x)
                centres[std::size_t(y) * std::size_t(area.w) + std::size_t(x)] =
                    shape(eng::Vec2((float(x0 + x) + 0.5f) / float(c.w), (float(y0 + y) + 0.5f) / float(c.h))) ? 1 : 0;
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x) {
                const std::uint8_t in = centres[std::size_t(y) * std::size_t(area.w) + std::size_t(x)];
                if (onEdge(centres, area, x, y)) {
                    const float coverage = covered(c, shape, x0 + x, y0 + y);
                    if (coverage > 0) blend(c.x + x0 + x, c.y + y0 + y, colour, coverage);
                } else if (in) {
                    blend(c.x + x0 + x, c.y + y0 + y, colour, 1);
                }
            }
    }

private:
    // Whether a neighbour's centre in `area` lies on the other side of the shape's edge.
    static bool onEdge(const std::vector<std::uint8_t>& centres, Cell area, int x, int y) {
        const std::uint8_t in = centres[std::size_t(y) * std::size_t(area.w) + std::size_t(x)];
        for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, area.h - 1); ++ny)
            for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, area.w - 1); ++nx)
                if (centres[std::size_t(ny) * std::size_t(area.w) + std::size_t(nx)] != in) return true;
        return false;
    }

    // The share of the pixel's kSamples x kSamples points inside the shape.
    static float covered(Cell c, const Shape& shape, int x, int y) {
        int inside = 0;
        for (int sy = 0; sy < kSamples; ++sy)
            for (int sx = 0; sx < kSamples; ++sx) {
                const eng::Vec2 p((float(x) + (float(sx) + 0.5f) / kSamples) / float(c.w),
                                  (float(y) + (float(sy) + 0.5f) / kSamples) / float(c.h));
                inside += shape(p) ? 1 : 0;
            }
        return float(inside) / (kSamples * kSamples);
    }

    void blend(int x, int y, eng::Color c, float coverage) {
        std::uint8_t* p = &pixels[(std::size_t(y) * kSheet + std::size_t(x)) * 4];
        const float a = c.a * coverage;
        const float src[4] = {c.r, c.g, c.b, 1};
        for (int i = 0; i < 4; ++i) {
            const float dst = p[i] / 255.f;
            p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(dst * (1 - a) + src[i] * a, 0.f, 1.f) * 255));
        }
    }
};

// Shapes in the 0..1 square.
Shape box(float x0, float y0, float x1, float y1) {
    return {[=](eng::Vec2 p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }, {x0, y0}, {x1, y1}};
}
Shape disc(float cx, float cy, float r) {
    return {[=](eng::Vec2 p) { return glm::length(p - eng::Vec2(cx, cy)) <= r; }, {cx - r, cy - r}, {cx + r, cy + r}};
}
Shape ring(float cx, float cy, float r0, float r1) {
    return {[=](eng::Vec2 p) {
                const float d = glm::length(p - eng::Vec2(cx, cy));
                return d >= r0 && d <= r1;
            },
            {cx - r1, cy - r1},
            {cx + r1, cy + r1}};
}
// Convex polygon, corners in either winding.
Shape polygon(std::vector<eng::Vec2> corners) {
    eng::Vec2 lo = corners.front(), hi = corners.front();
    for (const eng::Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {[corners = std::move(corners)](eng::Vec2 p) {
                int sign = 0;
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    const eng::Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
                    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                    const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
                    if (s != 0 && sign != 0 && s != sign) return false;
                    if (s != 0) sign = s;
                }
                return true;
            },
            lo, hi};
}
// Anything inside the square's `lo`..`hi`, told by a test of its own.
Shape within(eng::Vec2 lo, eng::Vec2 hi, std::function<bool(eng::Vec2)> inside) { return {std::move(inside), lo, hi}; }
Shape both(Shape a, Shape b) {
    return {[=](eng::Vec2 p) { return a(p) && b(p); }, glm::max(a.lo, b.lo), glm::min(a.hi, b.hi)};
}
Shape either(Shape a, Shape b) {
    return {[=](eng::Vec2 p) { return a(p) || b(p); }, glm::min(a.lo, b.lo), glm::max(a.hi, b.hi)};
}
Shape without(Shape a, Shape b) {
    return {[=](eng::Vec2 p) { return a(p) && !b(p); }, a.lo, a.hi};
}
Shape mirrored(Shape a) {
    return {[=](eng::Vec2 p) { return a({1 - p.x, p.y}); }, {1 - a.hi.x, a.lo.y}, {1 - a.lo.x, a.hi.y}};
}

// A small digit in the lower right corner, drawn with bars like a segment display.
Shape digit(int n) {
    const float x0 = 0.72f, x1 = 0.86f, y0 = 0.66f, y1 = 0.9f, t = 0.035f, ym = (y0 + y1) / 2;
    if (n == 1) return box((x0 + x1) / 2 - t, y0, (x0 + x1) / 2 + t, y1);
    // Two: top, upper right, middle, lower left, bottom.
    return either(either(either(box(x0, y0, x1, y0 + 2 * t), box(x1 - 2 * t, y0, x1, ym)),
                         either(box(x0, ym - t, x1, ym + t), box(x0, ym, x0 + 2 * t, y1))),
                  box(x0, y1 - 2 * t, x1, y1));
}

Shape arrowLeft() {
    return either(polygon({{0.14f, 0.5f}, {0.46f, 0.2f}, {0.46f, 0.8f}}), box(0.44f, 0.39f, 0.84f, 0.61f));
}

void paintSiren(Sheet& s, Cell c, eng::Color light, int number) {
    s.paint(c, both(disc(0.45f, 0.58f, 0.24f), box(0, 0, 1, 0.58f)), light);  // the dome
    s.paint(c, box(0.17f, 0.58f, 0.73f, 0.7f), kInk);                           // its base
    for (const float angle : {-60.f, -30.f, 0.f, 30.f, 60.f}) {                // the flash
        const float a = glm::radians(angle - 90);
        const eng::Vec2 dir(std::cos(a), std::sin(a)), centre(0.45f, 0.58f);
        const eng::Vec2 from = centre + dir * 0.3f, to = centre + dir * 0.42f;
        s.paint(c, within(glm::min(from, to) - 0.022f, glm::max(from, to) + 0.022f, [=](eng::Vec2 p) {
            const eng::Vec2 d = p - centre;
            const float along = glm::dot(d, dir);
            return along > 0.3f && along < 0.42f && std::fabs(d.x * dir.y - d.y * dir.x) < 0.022f;
        }), light);
    }
    s.paint(c, digit(number), kInk);
}

void paintLamp(Sheet& s, Cell c, eng::Color light, int number) {
    // A headlamp seen from the side, its beam to the right.
    s.paint(c, without(both(disc(0.4f, 0.45f, 0.22f), box(0.18f, 0, 0.4f, 1)), disc(0.4f, 0.45f, 0.13f)), kInk);
    s.paint(c, box(0.37f, 0.23f, 0.43f, 0.67f), kInk);
    s.paint(c, both(disc(0.4f, 0.45f, 0.13f), box(0.27f, 0, 0.4f, 1)), light);
    for (const float y : {0.27f, 0.39f, 0.51f, 0.63f}) s.paint(c, box(0.5f, y - 0.025f, 0.78f, y + 0.025f), light);
    s.paint(c, digit(number), kInk);
}

void paintButtons(Sheet& s) {
    for (int i = 0; i < 9; ++i) s.paint(cellOf(static_cast<HudIcon>(i)), box(0, 0, 1, 1), kPlate);
    s.paint(cellOf(HudIcon::SignalLeft), arrowLeft(), kGreen);
    s.paint(cellOf(HudIcon::SignalRight), mirrored(arrowLeft()), kGreen);

    const Cell hazard = cellOf(HudIcon::Hazard);
    const Shape outer = polygon({{0.5f, 0.14f}, {0.88f, 0.82f}, {0.12f, 0.82f}});
    const Shape hole = polygon({{0.5f, 0.32f}, {0.73f, 0.73f}, {0.27f, 0.73f}});
    s.paint(hazard, without(outer, hole), kRed);
    s.paint(hazard, polygon({{0.5f, 0.45f}, {0.61f, 0.66f}, {0.39f, 0.66f}}), kRed);

    paintSiren(s, cellOf(HudIcon::Siren1), kBlue, 1);
    paintSiren(s, cellOf(HudIcon::Siren2), kRed, 2);

    const Cell horn = cellOf(HudIcon::Horn);
    s.paint(horn, box(0.14f, 0.4f, 0.3f, 0.6f), kInk);
    s.paint(horn, polygon({{0.3f, 0.4f}, {0.56f, 0.2f}, {0.56f, 0.8f}, {0.3f, 0.6f}}), kInk);
    for (const float r : {0.2f, 0.32f})
        s.paint(horn, both(ring(0.5f, 0.5f, r, r + 0.05f), polygon({{0.5f, 0.5f}, {1, 0.05f}, {1, 0.95f}})), kInk);

    paintLamp(s, cellOf(HudIcon::Lamp1), kRed, 1);
    paintLamp(s, cellOf(HudIcon::Lamp2), kAmber, 2);

    const Cell radio = cellOf(HudIcon::Radio);
    s.paint(radio, box(0.56f, 0.1f, 0.62f, 0.3f), kInk);  // the aerial
    s.paint(radio, box(0.32f, 0.28f, 0.68f, 0.88f), kInk);
    s.paint(radio, box(0.38f, 0.34f, 0.62f, 0.5f), {0.55f, 0.85f, 0.6f, 1});  // its display
    for (const float y : {0.6f, 0.68f, 0.76f}) s.paint(radio, box(0.39f, y, 0.61f, y + 0.035f), kPlate);

    const Cell camera = cellOf(HudIcon::Camera);
    s.paint(camera, box(0, 0, 1, 1), kPlate);
    s.paint(camera, box(0.14f, 0.32f, 0.86f, 0.78f), kInk);
    s.paint(camera, box(0.36f, 0.22f, 0.64f, 0.34f), kInk);
    s.paint(camera, disc(0.5f, 0.55f, 0.17f), kPlate);
    s.paint(camera, disc(0.5f, 0.55f, 0.11f), kBlue);
}

// A pedal: a rubber pad with cross ridges on a metal rim, its `ridges` spread over the pad.
void paintPedal(Sheet& s, Cell c, int ridges) {
    s.paint(c, box(0, 0, 1, 1), kMetal);
    s.paint(c, box(0.1f, 0.06f, 0.9f, 0.94f), kRubber);
    for (int k = 0; k < ridges; ++k) {
        const float y = 0.14f + 0.72f * (float(k) + 0.5f) / float(ridges);
        s.paint(c, box(0.18f, y - 0.02f, 0.82f, y + 0.02f), kRidge);
    }
}

void paintHandbrake(Sheet& s, Cell c) {
    // A lever lying left to right: a grip with a release button, on a rod.
    s.paint(c, box(0, 0, 1, 1), kPlate);
    s.paint(c, box(0.08f, 0.42f, 0.5f, 0.58f), kMetal);
    s.paint(c, both(box(0.45f, 0.26f, 0.92f, 0.74f), within(eng::Vec2(0), eng::Vec2(1), [](eng::Vec2 p) {
        return glm::length((p - eng::Vec2(0.9f, 0.5f)) * eng::Vec2(1, 0.5f)) < 0.5f;
    })), kRubber);
    for (const float x : {0.54f, 0.62f, 0.7f}) s.paint(c, box(x, 0.3f, x + 0.03f, 0.7f), kRidge);
    s.paint(c, disc(0.84f, 0.5f, 0.09f), kRed);
    s.paint(c, disc(0.1f, 0.5f, 0.1f), kInk);  // the pivot
}

}  // namespace

eng::Vec4 hudIconRect(HudIcon icon) {
    const Cell c = cellOf(icon);
    return eng::Vec4(float(c.x), float(c.y), float(c.w), float(c.h)) / float(kSheet);
}

void registerHudIcons(eng::TextureLibrary& textures) {
    textures.addPainter(kHudIcons, [] {
        Sheet sheet;
        paintButtons(sheet);
        paintPedal(sheet, cellOf(HudIcon::Gas), 7);
        paintPedal(sheet, cellOf(HudIcon::Brake), 4);
        paintHandbrake(sheet, cellOf(HudIcon::Handbrake));
        return eng::TextureData{kSheet, kSheet, std::move(sheet.pixels)};
    });
}

}  // namespace game
