// Wheels with their rim variants, and the spoilers the garage offers.
#include <cmath>
#include <string>

#include "game/content/Models.h"
#include "game/content/ModelsCommon.h"

namespace game::models {
namespace {

using eng::MeshBuilder;
using eng::Vec2;
using eng::Vec3;

enum class Spokes { Bars, Split, Disc, Turbine, Ring };

struct RimStyle {
    Spokes spokes;
    int count;
    float spokeWidth;  // fraction of the wheel radius
    eng::Color rim, hub;
};

constexpr int kTyreSegments = 16;

// Point on a wheel face: x picks the face, angle (degrees) and distance from the hub.
Vec3 facePoint(float x, float degrees, float distance) {
    const float a = glm::radians(degrees);
    return {x, distance * std::sin(a), distance * std::cos(a)};
}

// A disc on the face at x, bulging outward by a few millimetres.
void faceDisc(MeshBuilder& b, float x, float side, float radius, float bulge) {
    b.cone({x, 0, 0}, {x + side * bulge, 0, 0}, radius, kTyreSegments);
}

void spokes(MeshBuilder& b, float x, float radius, const RimStyle& style) {
    const float hub = 0.18f * radius, rim = 0.66f * radius, width = style.spokeWidth * radius;
    const Vec2 section(0.02f, width);
    const float step = 360.f / static_cast<float>(style.count);
    for (int i = 0; i < style.count; ++i) {
        const float a = step * static_cast<float>(i);
        switch (style.spokes) {
            case Spokes::Bars:
            case Spokes::Ring:
                b.beam(facePoint(x, a, hub), facePoint(x, a, rim), section);
                break;
            case Spokes::Split:
                for (float spread : {-7.f, 7.f}) b.beam(facePoint(x, a, hub), facePoint(x, a + spread, rim), section);
                break;
            case Spokes::Turbine:
                b.beam(facePoint(x, a, hub), facePoint(x, a + 12, 0.45f * radius), section);
                b.beam(facePoint(x, a + 12, 0.45f * radius), facePoint(x, a + 30, rim), section);
                break;
            case Spokes::Disc:
                b.setColor(kTrim);
                b.cylinder(facePoint(x, a, 0.42f * radius), {std::copysign(0.003f, x), 0, 0}, width, 6);
                b.setColor(style.rim);
                break;
        }
    }
    if (style.spokes == Spokes::Ring) b.torus({x, 0, 0}, {1, 0, 0}, 0.45f * radius, 0.012f, 12, 3);
}

void wheel(MeshBuilder& b, float radius, float width, const RimStyle& style) {
    b.setColor(kRubber);
    b.cylinder({-width / 2, 0, 0}, {width, 0, 0}, radius, kTyreSegments);
    for (float side : {-1.f, 1.f}) {
        const float face = side * width / 2;
        b.setColor(style.rim);
        faceDisc(b, face, side, 0.72f * radius, 0.004f);
        if (style.spokes == Spokes::Disc) {
            faceDisc(b, face + side * 0.004f, side, 0.64f * radius, 0.004f);
        } else {
            b.setColor(kBlack);
            faceDisc(b, face + side * 0.004f, side, 0.66f * radius, 0.002f);
            b.setColor(style.rim);
        }
        spokes(b, face + side * 0.012f, radius, style);
        b.setColor(style.hub);
        faceDisc(b, face + side * 0.012f, side, 0.2f * radius, 0.03f);
    }
}

const RimStyle kRimStyles[kWheelVariants] = {
    {Spokes::Bars, 5, 0.09f, rgb(200, 203, 208), rgb(150, 152, 158)},
    {Spokes::Bars, 6, 0.08f, rgb(30, 30, 34), rgb(200, 40, 40)},
    {Spokes::Split, 5, 0.05f, rgb(210, 212, 216), rgb(60, 62, 66)},
    {Spokes::Disc, 6, 0.08f, rgb(240, 240, 240), rgb(30, 30, 34)},
    {Spokes::Turbine, 7, 0.06f, rgb(80, 84, 90), rgb(200, 203, 208)},
    {Spokes::Ring, 8, 0.05f, rgb(210, 170, 60), rgb(40, 40, 44)},
    {Spokes::Bars, 3, 0.14f, rgb(200, 35, 35), rgb(30, 30, 34)},
    {Spokes::Split, 6, 0.045f, rgb(30, 30, 34), rgb(210, 170, 60)},
    {Spokes::Bars, 10, 0.04f, rgb(225, 228, 232), rgb(225, 228, 232)},
    {Spokes::Disc, 5, 0.1f, rgb(35, 35, 38), rgb(200, 203, 208)},
    {Spokes::Turbine, 5, 0.07f, rgb(170, 110, 60), rgb(60, 40, 25)},
    {Spokes::Ring, 6, 0.06f, rgb(200, 203, 208), rgb(22, 42, 110)},
    {Spokes::Bars, 4, 0.12f, rgb(40, 90, 200), rgb(240, 240, 240)},
    {Spokes::Split, 7, 0.04f, rgb(210, 170, 60), rgb(30, 30, 34)},
};

void wheels(eng::MeshLibrary& library) {
    const float radius = carLayout(CarKind::Police).wheelRadius;
    for (int i = 0; i < kWheelVariants; ++i)
        addMeshWhenUsed(library, "wheel_" + std::to_string(i),
                        [radius, i](MeshBuilder& b) { wheel(b, radius, 0.22f, kRimStyles[i]); });
    addMeshWhenUsed(library, "van_wheel", [](MeshBuilder& b) {
        const RimStyle steel{Spokes::Disc, 6, 0.07f, rgb(150, 153, 158), rgb(90, 92, 96)};
        wheel(b, carLayout(CarKind::Van).wheelRadius, 0.26f, steel);
    });
    addMeshWhenUsed(library, "bus_wheel", [](MeshBuilder& b) {
        wheel(b, carLayout(CarKind::Bus).wheelRadius, 0.3f, {Spokes::Disc, 8, 0.06f, rgb(200, 203, 208), kTrim});
    });
}

// ---- Spoilers: built on the boot lid's rear edge, wing across X ----

enum class Wing { Lip, Posts, EndPlates, Tall, DoubleDeck };

struct SpoilerStyle {
    Wing wing;
    float span, height;
    eng::Color color;
};

void wingBlade(MeshBuilder& b, Vec3 centre, float span, float chord, float pitch) {
    b.setTransform(tilted(centre, pitch));
    b.box({0, 0, 0}, {span, 0.03f, chord}, 0.01f);
    b.resetTransform();
}

void spoiler(MeshBuilder& b, const SpoilerStyle& s) {
    b.setColor(s.color);
    const float half = s.span / 2;
    if (s.wing == Wing::Lip) {
        b.taperedBox({0, -0.01f, 0.06f}, {s.span, 0.26f}, {s.span - 0.04f, 0.05f}, s.height, -0.1f);
        return;
    }
    const bool tall = s.wing == Wing::Tall;
    const float post = half * (tall ? 0.55f : 0.7f);
    const float back = tall ? -0.12f : -0.05f;
    for (float x : {-post, post}) b.beam({x, 0.01f, 0.05f}, {x, s.height, back}, {0.03f, tall ? 0.1f : 0.07f});
    const float chord = tall ? 0.34f : 0.26f;
    wingBlade(b, {0, s.height + 0.015f, back}, s.span, chord, tall ? 12.f : 6.f);
    if (s.wing == Wing::DoubleDeck) wingBlade(b, {0, s.height + 0.1f, back - 0.06f}, s.span, 0.2f, 14);
    if (s.wing == Wing::EndPlates || tall) {
        const Vec3 plate(0.015f, tall ? 0.22f : 0.14f, chord + 0.08f);
        for (float x : {-half, half}) b.box({x, s.height + 0.03f, back}, plate, 0.02f);
    }
}

constexpr eng::Color kCarbon = rgb(40, 42, 46);

const SpoilerStyle kSpoilerStyles[kSpoilerVariants] = {
    {Wing::Lip, 1.4f, 0.05f, kWhite},
    {Wing::Lip, 1.6f, 0.09f, kBlack},
    {Wing::Posts, 1.4f, 0.12f, kBlack},
    {Wing::Posts, 1.5f, 0.2f, kWhite},
    {Wing::EndPlates, 1.5f, 0.18f, kCarbon},
    {Wing::EndPlates, 1.6f, 0.25f, kPoliceBlue},
    {Wing::Tall, 1.6f, 0.35f, kCarbon},
    {Wing::Tall, 1.7f, 0.45f, kBlack},
    {Wing::DoubleDeck, 1.5f, 0.2f, kBlack},
    {Wing::DoubleDeck, 1.6f, 0.28f, kWhite},
    {Wing::Posts, 1.7f, 0.3f, kPoliceBlue},
    {Wing::EndPlates, 1.75f, 0.32f, kWhite},
    {Wing::Tall, 1.76f, 0.5f, kPoliceBlue},
};

void spoilers(eng::MeshLibrary& library) {
    for (int i = 0; i < kSpoilerVariants; ++i)
        addMeshWhenUsed(library, "spoiler_" + std::to_string(i + 1), [i](MeshBuilder& b) { spoiler(b, kSpoilerStyles[i]); });
}

}  // namespace

void registerWheelsAndSpoilers(eng::MeshLibrary& library) {
    wheels(library);
    spoilers(library);
}

}  // namespace game::models
