// The stickers the garage offers: flat decals a few millimetres off both flanks of the sedan body,
// in the car's frame, so every sticker mesh sits at the car's origin.
#include <cmath>
#include <string>

#include "game/content/Models.h"
#include "game/content/ModelsCommon.h"

namespace game::models {
namespace {

using eng::MeshBuilder;
using eng::Vec2;
using eng::Vec3;

constexpr float kFlank = 0.9f + 0.008f;  // just off the body's flat sides

// Draws one design, given in (z, y) on the flank, on both sides of the car.
class Decal {
public:
    explicit Decal(MeshBuilder& b) : b_(b) {}
    void color(eng::Color c) { b_.setColor(c); }
    void rect(float z0, float y0, float z1, float y1) {
        tri({z0, y0}, {z1, y0}, {z1, y1});
        tri({z0, y0}, {z1, y1}, {z0, y1});
    }
    void tri(Vec2 p, Vec2 q, Vec2 r) {
        for (float side : {-1.f, 1.f}) {
            const Vec3 a(side * kFlank, p.y, p.x), b(side * kFlank, q.y, q.x), c(side * kFlank, r.y, r.x);
            // A quad with two corners together is a triangle; both windings, seen from either side.
            b_.quad(a, b, c, c);
            b_.quad(a, c, b, b);
        }
    }
    // A filled regular polygon; a star when `inner` is smaller than 1.
    void star(Vec2 centre, float radius, int points, float inner) {
        const int n = 2 * points;
        for (int i = 0; i < n; ++i) {
            const auto at = [&](int k) {
                const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
                const float r = k % 2 ? radius * inner : radius;
                return centre + Vec2(r * std::sin(a), r * std::cos(a));
            };
            tri(centre, at(i), at(i + 1));
        }
    }

private:
    MeshBuilder& b_;
};

constexpr eng::Color kOrange = rgb(250, 120, 20);
constexpr eng::Color kYellow = rgb(250, 210, 30);
constexpr eng::Color kRed = rgb(210, 25, 30);
constexpr eng::Color kLime = rgb(120, 220, 40);
constexpr eng::Color kCyan = rgb(40, 200, 230);

void design(Decal& d, int k) {
    switch (k) {
        case 1:  // a long racing stripe
            d.color(kWhite);
            d.rect(-2.1f, 0.7f, 2.1f, 0.76f);
            break;
        case 2:  // twin stripes
            d.color(kYellow);
            d.rect(-2.1f, 0.66f, 2.1f, 0.7f);
            d.rect(-2.1f, 0.73f, 2.1f, 0.77f);
            break;
        case 3:  // flames from the front wheel
            d.color(kOrange);
            for (int i = 0; i < 5; ++i) {
                const float y = 0.6f + 0.05f * static_cast<float>(i);
                d.tri({2.0f, y - 0.03f}, {2.0f, y + 0.03f}, {1.0f - 0.15f * static_cast<float>(i % 3), y});
            }
            break;
        case 4:  // a star on each front door
            d.color(kWhite);
            d.star({0.45f, 0.66f}, 0.17f, 5, 0.45f);
            break;
        case 5:  // chequered band on the rear quarter
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 8; ++i) {
                    d.color((i + row) % 2 ? kBlack : kWhite);
                    const float z = -2.05f + 0.07f * static_cast<float>(i), y = 0.7f + 0.07f * static_cast<float>(row);
                    d.rect(z, y, z + 0.07f, y + 0.07f);
                }
            break;
        case 6:  // a roundel on the rear doors
            d.color(kRed);
            d.star({-0.45f, 0.66f}, 0.18f, 12, 1);
            d.color(kWhite);
            d.star({-0.45f, 0.66f}, 0.11f, 12, 1);
            break;
        case 7:  // chevrons pointing forward
            d.color(kYellow);
            for (int i = 0; i < 4; ++i) {
                const float z = -0.8f + 0.35f * static_cast<float>(i);
                d.tri({z, 0.56f}, {z + 0.2f, 0.68f}, {z + 0.08f, 0.68f});
                d.tri({z, 0.8f}, {z + 0.08f, 0.68f}, {z + 0.2f, 0.68f});
                d.tri({z, 0.56f}, {z + 0.08f, 0.68f}, {z, 0.8f});
            }
            break;
        case 8:  // a lightning bolt along the doors
            d.color(kCyan);
            d.tri({-0.9f, 0.62f}, {0.1f, 0.74f}, {0.0f, 0.68f});
            d.tri({0.0f, 0.68f}, {0.1f, 0.74f}, {0.9f, 0.6f});
            break;
        case 9:  // a row of dots
            d.color(kLime);
            for (int i = 0; i < 9; ++i) d.star({-1.6f + 0.4f * static_cast<float>(i), 0.72f}, 0.05f, 8, 1);
            break;
        case 10:  // slashes across the doors
            d.color(kRed);
            for (int i = 0; i < 6; ++i) {
                const float z = -0.8f + 0.28f * static_cast<float>(i);
                d.tri({z, 0.45f}, {z + 0.08f, 0.45f}, {z + 0.22f, 0.88f});
                d.tri({z, 0.45f}, {z + 0.22f, 0.88f}, {z + 0.14f, 0.88f});
            }
            break;
        case 11:  // a zigzag the length of the car
            d.color(kWhite);
            for (int i = 0; i < 14; ++i) {
                const float z = -2.0f + 0.28f * static_cast<float>(i);
                const float y = i % 2 ? 0.78f : 0.68f, next = i % 2 ? 0.68f : 0.78f;
                d.tri({z, y - 0.025f}, {z + 0.28f, next - 0.025f}, {z + 0.28f, next + 0.025f});
                d.tri({z, y - 0.025f}, {z + 0.28f, next + 0.025f}, {z, y + 0.025f});
            }
            break;
        case 12:  // three colour bars on the front wing
            d.color(kRed);
            d.rect(1.2f, 0.78f, 2.1f, 0.82f);
            d.color(kWhite);
            d.rect(1.25f, 0.74f, 2.1f, 0.78f);
            d.color(kPoliceLightBlue);
            d.rect(1.3f, 0.7f, 2.1f, 0.74f);
            break;
        default:  // a badge on the front doors
            d.color(kYellow);
            d.star({0.45f, 0.66f}, 0.19f, 3, 0.9f);
            d.color(kPoliceBlue);
            d.star({0.45f, 0.66f}, 0.12f, 6, 1);
            break;
    }
}

}  // namespace

void registerStickers(eng::MeshLibrary& library) {
    for (int k = 1; k <= kStickerVariants; ++k) {
        MeshBuilder b;
        Decal d(b);
        design(d, k);
        addMesh(library, "sticker_" + std::to_string(k), b);
    }
}

}  // namespace game::models
