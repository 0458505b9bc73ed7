// Pedestrians and the police officer, standing and seated at the wheel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/render/TextureLibrary.h"
#include "game/content/Models.h"
#include "game/content/ModelsCommon.h"

namespace game::models {
namespace {

using eng::MeshBuilder;
using eng::Vec2;
using eng::Vec3;

struct Outfit {
    eng::Color shirt, trousers, skin, hair, shoes;
};

// What a figure is painted in, one colour each.
enum Paint : int { Shirt, Trousers, Skin, Hair, Shoes, SkinShade, Eyes, Lips };
constexpr int kPaints = Lips + 1;
using Palette = std::array<eng::Color, kPaints>;

Palette palette(const Outfit& o) {
    return {o.shirt, o.trousers, o.skin, o.hair, o.shoes, {o.skin.r * 0.85f, o.skin.g * 0.8f, o.skin.b * 0.8f, 1},
            kBlack, rgb(150, 70, 65)};
}

void head(MeshBuilder& b, Vec3 centre, const Palette& p) {
    b.setColor(p[Skin]);
    b.cylinder(centre - Vec3(0, 0.17f, 0), {0, 0.08f, 0}, 0.05f, 6);  // neck
    b.box(centre, {0.2f, 0.24f, 0.22f}, 0.05f);
    b.setColor(p[Hair]);
    b.box(centre + Vec3(0, 0.1f, -0.015f), {0.21f, 0.06f, 0.22f}, 0.02f);
    b.setColor(p[Eyes]);
    for (float x : {-0.045f, 0.045f}) b.box(centre + Vec3(x, 0.02f, 0.11f), {0.03f, 0.025f, 0.005f});
    b.setColor(p[Hair]);
    for (float x : {-0.045f, 0.045f}) b.box(centre + Vec3(x, 0.05f, 0.11f), {0.045f, 0.012f, 0.006f});  // brows
    b.setColor(p[SkinShade]);
    b.box(centre + Vec3(0, -0.01f, 0.115f), {0.03f, 0.05f, 0.02f});  // nose
    b.setColor(p[Lips]);
    b.box(centre + Vec3(0, -0.06f, 0.11f), {0.07f, 0.015f, 0.006f});  // mouth
}

// The walking figure in parts, each with its joint at the origin, so that an animation swings
// the legs at the hips and the arms at the shoulders. Put together at those joints they stand
// as `standing` does.
constexpr float kHipHeight = 0.92f;
constexpr float kShoulderHeight = 1.44f;

void walkerBody(MeshBuilder& b, const Palette& p) {
    b.setColor(p[Trousers]);
    b.box({0, 0.96f, 0}, {0.36f, 0.16f, 0.2f}, 0.03f);
    b.setColor(p[Shirt]);
    b.taperedBox({0, 1.02f, 0}, {0.36f, 0.2f}, {0.44f, 0.23f}, 0.44f);
    head(b, {0, 1.62f, 0}, p);
}

void walkerLeg(MeshBuilder& b, const Palette& p) {
    b.setColor(p[Shoes]);
    b.box({0, 0.04f - kHipHeight, 0.03f}, {0.11f, 0.08f, 0.26f}, 0.02f);
    b.setColor(p[Trousers]);
    b.taperedBox({0, 0.08f - kHipHeight, 0}, {0.12f, 0.14f}, {0.15f, 0.17f}, 0.84f);
}

void walkerArm(MeshBuilder& b, const Palette& p) {
    const float drop = 1.08f - kShoulderHeight;
    b.setColor(p[Shirt]);
    b.beam({0, 0, 0}, {0.016f, drop, 0.01f}, {0.1f, 0.11f});
    b.setColor(p[Skin]);
    b.beam({0.016f, drop + 0.02f, 0.01f}, {0.022f, 0.8f - kShoulderHeight, 0.03f}, {0.08f, 0.09f});
}

// Walkers in any clothes share one mesh per part, so that they batch together: each face takes
// its colour from the outfit picture, in the column of its paint and the row of the outfit that
// its material's texture offset picks. Every vertex of a face reads the same spot, so the picture
// is sampled unfiltered whatever the distance.
constexpr int kOutfitCell = 4;  // texels a side of one colour

Vec2 paintUv(int paint) { return {(float(paint) + 0.5f) / kPaints, 0.5f / float(kOutfitCount)}; }

// Paints the figure with each paint's own index, then trades every vertex's colour for the spot
// in the outfit picture that holds that paint.
void addOutfitPart(eng::MeshLibrary& library, const std::string& name, void (*part)(MeshBuilder&, const Palette&)) {
    Palette indices;
    for (int paint = 0; paint < kPaints; ++paint) indices[std::size_t(paint)] = {float(paint) / kPaints, 0, 0, 1};
    MeshBuilder b;
    part(b, indices);
    eng::MeshData mesh = b.build();
    for (eng::Vertex& v : mesh.vertices) {
        v.uv = paintUv(int(std::lround(v.color.r * kPaints)));
        v.color = kWhite;
    }
    library.add(name, std::move(mesh));
}

// Standing in a relaxed pose, 1.75 m to the top of the hair.
void standing(MeshBuilder& b, const Palette& p) {
    for (float x : {-0.1f, 0.1f}) {
        b.setColor(p[Shoes]);
        b.box({x, 0.04f, 0.03f}, {0.11f, 0.08f, 0.26f}, 0.02f);
        b.setColor(p[Trousers]);
        b.taperedBox({x, 0.08f, 0}, {0.12f, 0.14f}, {0.15f, 0.17f}, 0.84f);
    }
    b.box({0, 0.96f, 0}, {0.36f, 0.16f, 0.2f}, 0.03f);
    b.setColor(p[Shirt]);
    b.taperedBox({0, 1.02f, 0}, {0.36f, 0.2f}, {0.44f, 0.23f}, 0.44f);
    for (float x : {-0.27f, 0.27f}) {
        b.beam({x, 1.44f, 0}, {x * 1.06f, 1.08f, 0.01f}, {0.1f, 0.11f});
        b.setColor(p[Skin]);
        b.beam({x * 1.06f, 1.1f, 0.01f}, {x * 1.08f, 0.8f, 0.03f}, {0.08f, 0.09f});
        b.setColor(p[Shirt]);
    }
    head(b, {0, 1.62f, 0}, p);
}

const Outfit kPedestrians[kOutfitCount] = {
    {rgb(200, 55, 50), rgb(60, 80, 120), rgb(235, 195, 160), rgb(90, 60, 35), rgb(40, 35, 30)},
    {rgb(40, 150, 150), rgb(50, 52, 58), rgb(190, 140, 100), rgb(25, 22, 20), rgb(230, 230, 230)},
    {rgb(235, 190, 50), rgb(170, 150, 110), rgb(120, 80, 55), rgb(20, 18, 16), rgb(90, 60, 40)},
    {rgb(120, 70, 160), rgb(25, 25, 28), rgb(240, 205, 175), rgb(200, 170, 100), rgb(40, 40, 45)},
    {rgb(90, 160, 70), rgb(110, 70, 50), rgb(210, 165, 125), rgb(150, 150, 150), rgb(60, 45, 30)},
};

const Outfit kOfficer{rgb(30, 40, 75), rgb(25, 32, 60), rgb(225, 185, 150), rgb(40, 30, 25), kBlack};

// Peaked cap and duty belt on top of the plain figure.
void uniform(MeshBuilder& b, Vec3 headCentre, Vec3 waist) {
    b.setColor(kOfficer.shirt);
    b.cylinder(headCentre + Vec3(0, 0.09f, -0.01f), {0, 0.05f, 0}, 0.125f, 10);
    b.setColor(kBlack);
    b.box(headCentre + Vec3(0, 0.09f, 0.12f), {0.2f, 0.015f, 0.09f});
    b.setColor(rgb(230, 230, 230));
    b.cylinder(headCentre + Vec3(0, 0.09f, -0.01f), {0, 0.015f, 0}, 0.127f, 10);
    b.setColor(kBlack);
    b.box(waist, {0.4f, 0.06f, 0.23f});
    b.setColor(rgb(200, 170, 60));
    b.box(waist + Vec3(0.1f, 0.08f, 0.11f), {0.06f, 0.07f, 0.01f});  // badge
}

void officerStanding(eng::MeshLibrary& library) {
    MeshBuilder b;
    const Palette officer = palette(kOfficer);
    standing(b, officer);
    uniform(b, {0, 1.62f, 0}, {0, 1.02f, 0});
    addMesh(library, "officer", b);
    MeshBuilder body, leg, arm;
    walkerBody(body, officer);
    uniform(body, {0, 1.62f, 0}, {0, 1.02f, 0});
    walkerLeg(leg, officer);
    walkerArm(arm, officer);
    addMesh(library, "officer_body", body);
    addMesh(library, "officer_leg", leg);
    addMesh(library, "officer_arm", arm);
}

// Sitting on the origin (the seat cushion), leaning back like the seat, hands on the wheel.
// Returns the centre of the head, where headgear goes.
Vec3 seated(MeshBuilder& b, const Outfit& o) {
    const Palette p = palette(o);
    const CarLayout& car = carLayout(CarKind::Police);
    const Vec3 wheel = car.steeringWheel - car.driverSeat;
    const Vec3 hips(0, 0.1f, -0.09f);
    const Vec3 up = eng::angleAxis(-12, eng::kRight) * eng::kUp;
    for (float x : {-0.1f, 0.1f}) {
        b.setColor(o.trousers);
        b.beam({x, hips.y, hips.z}, {x, 0.12f, 0.4f}, {0.15f, 0.16f});
        // Shins stay short so the feet end inside the car body, not under its sills.
        b.beam({x, 0.12f, 0.4f}, {x, -0.12f, 0.52f}, {0.13f, 0.14f});
        b.setColor(o.shoes);
        b.box({x, -0.15f, 0.58f}, {0.11f, 0.08f, 0.26f}, 0.02f);
    }
    b.setColor(o.shirt);
    b.beam(hips, hips + 0.48f * up, {0.4f, 0.22f});
    const Vec3 shoulders = hips + 0.45f * up;
    for (float x : {-1.f, 1.f}) {
        const Vec3 hand = wheel + Vec3(x * 0.16f, 0.02f, -0.03f);
        const Vec3 elbow = (shoulders + Vec3(x * 0.24f, 0, 0) + hand) / 2.f + Vec3(x * 0.06f, -0.12f, 0);
        b.setColor(o.shirt);
        b.beam(shoulders + Vec3(x * 0.24f, 0, 0), elbow, {0.1f, 0.1f});
        b.beam(elbow, hand, {0.09f, 0.09f});
        b.setColor(o.skin);
        b.box(hand, {0.07f, 0.09f, 0.08f}, 0.02f);
    }
    const Vec3 headCentre = hips + 0.62f * up;
    head(b, headCentre, p);
    return headCentre;
}

void officerSeated(eng::MeshLibrary& library) {
    MeshBuilder b;
    const Vec3 headCentre = seated(b, kOfficer);
    const Vec3 hips(0, 0.1f, -0.09f);
    uniform(b, headCentre, hips + Vec3(0, 0.04f, 0));
    addMesh(library, "officer_seated", b);
}

// The four drivers a player picks from in the garage. Each differs at a glance: colours,
// headgear and hair.
struct Driver {
    Outfit outfit;
    void (*dress)(MeshBuilder&, Vec3 headCentre, Vec3 chest);
};

void patrolDress(MeshBuilder& b, Vec3 headCentre, Vec3 chest) {
    uniform(b, headCentre, chest - Vec3(0, 0.38f, 0));
}

// No cap; hair gathered into a bun at the back.
void sergeantDress(MeshBuilder& b, Vec3 headCentre, Vec3 chest) {
    b.setColor(rgb(70, 40, 25));
    b.box(headCentre + Vec3(0, 0.04f, -0.1f), {0.2f, 0.2f, 0.06f}, 0.02f);
    b.sphere(headCentre + Vec3(0, 0.05f, -0.16f), 0.06f, 8, 5);
    b.setColor(rgb(200, 170, 60));
    b.box(chest + Vec3(-0.1f, 0.02f, 0.11f), {0.07f, 0.05f, 0.01f});  // badge
}

// White peaked cap and a high-visibility vest.
void trafficDress(MeshBuilder& b, Vec3 headCentre, Vec3 chest) {
    b.setColor(rgb(245, 245, 245));
    b.cylinder(headCentre + Vec3(0, 0.09f, -0.01f), {0, 0.06f, 0}, 0.128f, 10);
    b.setColor(kBlack);
    b.box(headCentre + Vec3(0, 0.09f, 0.12f), {0.2f, 0.015f, 0.09f});
    b.setColor(rgb(215, 250, 40));
    b.box(chest + Vec3(0, -0.08f, 0), {0.43f, 0.3f, 0.25f});
    b.setColor(rgb(220, 220, 220));
    b.box(chest + Vec3(0, -0.14f, 0), {0.44f, 0.04f, 0.26f});
}

// Plain-clothes detective: brimmed hat, grey beard, long coat.
void detectiveDress(MeshBuilder& b, Vec3 headCentre, Vec3 chest) {
    b.setColor(rgb(60, 45, 35));
    b.cylinder(headCentre + Vec3(0, 0.1f, 0), {0, 0.012f, 0}, 0.2f, 12);
    b.cylinder(headCentre + Vec3(0, 0.1f, 0), {0, 0.1f, 0}, 0.12f, 10);
    b.setColor(rgb(150, 150, 150));
    b.box(headCentre + Vec3(0, -0.08f, 0.09f), {0.19f, 0.1f, 0.06f}, 0.02f);
    b.setColor(rgb(150, 120, 80));
    b.box(chest + Vec3(0, -0.2f, 0), {0.46f, 0.55f, 0.26f}, 0.02f);
}

const Driver kDrivers[] = {
    {kOfficer, patrolDress},
    {{rgb(120, 170, 215), rgb(25, 32, 60), rgb(175, 125, 90), rgb(70, 40, 25), kBlack}, sergeantDress},
    {{rgb(30, 40, 75), rgb(30, 30, 34), rgb(240, 205, 175), rgb(200, 160, 90), kBlack}, trafficDress},
    {{rgb(235, 235, 225), rgb(70, 60, 50), rgb(215, 170, 135), rgb(150, 150, 150), rgb(80, 50, 30)}, detectiveDress},
};

void drivers(eng::MeshLibrary& library) {
    const Vec3 up = eng::angleAxis(-12, eng::kRight) * eng::kUp;
    int n = 0;
    for (const Driver& d : kDrivers) {
        ++n;
        MeshBuilder standingFigure;
        standing(standingFigure, palette(d.outfit));
        d.dress(standingFigure, {0, 1.62f, 0}, {0, 1.4f, 0});
        addMesh(library, "driver_" + std::to_string(n), standingFigure);
        MeshBuilder seatedFigure;
        const Vec3 headCentre = seated(seatedFigure, d.outfit);
        d.dress(seatedFigure, headCentre, Vec3(0, 0.1f, -0.09f) + 0.42f * up);
        addMesh(library, "driver_seated_" + std::to_string(n), seatedFigure);
    }
}

}  // namespace

void registerPeople(eng::MeshLibrary& library) {
    int n = 0;
    for (const Outfit& o : kPedestrians) {
        MeshBuilder b;
        standing(b, palette(o));
        addMesh(library, "pedestrian_" + std::to_string(++n), b);
    }
    addOutfitPart(library, "pedestrian_body", walkerBody);
    addOutfitPart(library, "pedestrian_leg", walkerLeg);
    addOutfitPart(library, "pedestrian_arm", walkerArm);
    officerStanding(library);
    officerSeated(library);
    drivers(library);
}

}  // namespace game::models

namespace game {

void registerOutfits(eng::TextureLibrary& textures, eng::Assets& assets) {
    using namespace models;
    const int width = kPaints * kOutfitCell, height = kOutfitCount * kOutfitCell;
    std::vector<std::uint8_t> pixels(std::size_t(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const eng::Color c = palette(kPedestrians[y / kOutfitCell])[std::size_t(x / kOutfitCell)];
            const float channels[] = {c.r, c.g, c.b, c.a};
            for (int i = 0; i < 4; ++i)
                pixels[std::size_t((y * width + x) * 4 + i)] = std::uint8_t(std::lround(std::clamp(channels[i], 0.f, 1.f) * 255));
        }
    textures.add(kOutfitPicture, width, height, std::move(pixels));
    for (int n = 0; n < kOutfitCount; ++n) {
        eng::Material m;
        m.name = "pedestrian_outfit_";
        m.name += std::to_string(n + 1);
        m.texture = kOutfitPicture;
        m.textureOffset = {0, float(n) / kOutfitCount};
        assets.addMaterial(std::move(m));
    }
}

}  // namespace game
