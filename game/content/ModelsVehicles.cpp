// Car bodies, their glass, lamps and the police car's cabin.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "game/content/Models.h"
#include "game/content/ModelsCommon.h"

namespace game::models {
namespace {

using eng::MeshBuilder;
using eng::Vec2;
using eng::Vec3;

// Side profiles are drawn as (z, y) outlines and extruded across the car's width.
void extrudeProfile(MeshBuilder& b, const std::vector<Vec2>& profile, float width) {
    b.setTransform(glm::mat4_cast(eng::angleAxis(-90, eng::kUp)));  // outline x becomes +Z
    b.extrude(profile, width);
    b.resetTransform();
}

// Wheel arch cut into a side profile, from rear to front, starting and ending on the sill.
void appendArch(std::vector<Vec2>& profile, float centreZ, float axleY, float radius, float sillY) {
    const float start = std::asin(std::clamp((sillY - axleY) / radius, -1.f, 1.f));
    constexpr int kSteps = 6;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = kPi - start - (kPi - 2 * start) * static_cast<float>(i) / kSteps;
        profile.push_back({centreZ + radius * std::cos(a), axleY + radius * std::sin(a)});
    }
}

// Panels on both flanks at x = +-halfWidth from y0 up to y1. Their rear and front edges may
// lean: z of those edges at the bottom, then at the top.
void flankPanels(MeshBuilder& b, float halfWidth, float y0, float y1, Vec2 bottomZ, Vec2 topZ) {
    const float x = halfWidth;
    b.quad({x, y0, bottomZ.y}, {x, y0, bottomZ.x}, {x, y1, topZ.x}, {x, y1, topZ.y});
    b.quad({-x, y0, bottomZ.x}, {-x, y0, bottomZ.y}, {-x, y1, topZ.y}, {-x, y1, topZ.x});
}

void flankPanels(MeshBuilder& b, float halfWidth, float y0, float y1, float zRear, float zFront) {
    flankPanels(b, halfWidth, y0, y1, {zRear, zFront}, {zRear, zFront});
}

// Rear-most and front-most z of a side profile at height y.
Vec2 profileSpan(const std::vector<Vec2>& profile, float y) {
    Vec2 span(1e9f, -1e9f);
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const Vec2 a = profile[i], b = profile[(i + 1) % profile.size()];
        if (a.y == b.y || (a.y - y) * (b.y - y) > 0) continue;
        const float z = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        span = {std::min(span.x, z), std::max(span.y, z)};
    }
    return span;
}

// A painted band along the flanks that follows the profile's sloping ends, cut to [zRear, zFront].
void profileBand(MeshBuilder& b, const std::vector<Vec2>& profile, float halfWidth, float y0, float y1,
                 float zRear = -1e9f, float zFront = 1e9f) {
    const Vec2 low = profileSpan(profile, y0), high = profileSpan(profile, y1);
    flankPanels(b, halfWidth, y0, y1, {std::max(zRear, low.x), std::min(zFront, low.y)},
                {std::max(zRear, high.x), std::min(zFront, high.y)});
}

void lamps(eng::MeshLibrary& library) {
    const auto lamp = [&](const char* name, eng::Color color, Vec3 size) {
        MeshBuilder b;
        b.setColor(color);
        b.box({0, 0, 0}, size, 0.015f);
        addMesh(library, name, b);
    };
    lamp("lamp_head", kLampWhite, {0.32f, 0.12f, 0.08f});
    lamp("lamp_brake", kLampRed, {0.2f, 0.1f, 0.05f});
    lamp("lamp_reverse", kLampWhite, {0.14f, 0.1f, 0.05f});
    lamp("lamp_signal", kLampAmber, {0.12f, 0.1f, 0.05f});
    lamp("lightbar_red", kLampRed, {0.13f, 0.1f, 0.26f});
    lamp("lightbar_blue", kLampBlue, {0.13f, 0.1f, 0.26f});
    lamp("lightbar_small", kLampWhite, {0.12f, 0.07f, 0.18f});
}

// ---- Sedan shape, shared by the police car, the taxi and the plain sedan ----

constexpr float kSedanHalfWidth = 0.9f;
constexpr float kSillY = 0.3f;

// Corners of the glasshouse, each ring ordered rear-left, rear-right, front-right, front-left.
struct Cabin {
    Vec3 bottom[4];
    Vec3 top[4];
    float pillarAt;  // fraction from rear to front where the middle pillar stands
};

Cabin sedanCabin() {
    const float by = 0.93f, ty = 1.4f, bx = 0.82f, tx = 0.69f;
    const float bRear = -1.25f, bFront = 0.8f, tRear = -0.8f, tFront = 0.1f;
    return {{{-bx, by, bRear}, {bx, by, bRear}, {bx, by, bFront}, {-bx, by, bFront}},
            {{-tx, ty, tRear}, {tx, ty, tRear}, {tx, ty, tFront}, {-tx, ty, tFront}},
            0.45f};
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

std::vector<Vec2> sedanProfile() {
    const CarLayout& l = carLayout(CarKind::Sedan);
    std::vector<Vec2> p = {{-2.24f, kSillY}};
    appendArch(p, l.wheelRL.z, l.wheelRadius, 0.42f, kSillY);
    appendArch(p, l.wheelFL.z, l.wheelRadius, 0.42f, kSillY);
    const std::vector<Vec2> front = {{2.22f, 0.3f}, {2.32f, 0.42f}, {2.33f, 0.64f}, {2.24f, 0.8f}, {1.95f, 0.87f},
                                     {0.82f, 0.93f}, {-1.27f, 0.93f}, {-2.02f, 0.92f}, {-2.27f, 0.86f},
                                     {-2.33f, 0.62f}, {-2.31f, 0.4f}};
    p.insert(p.end(), front.begin(), front.end());
    return p;
}

// Door seams, handles, sills, bumpers, grille, plates and mirrors: everything but the paint.
void sedanTrim(MeshBuilder& b, eng::Color paint) {
    const float side = kSedanHalfWidth + 0.003f;
    b.setColor(kTrim);
    flankPanels(b, side, kSillY, 0.37f, -0.93f, 0.93f);
    for (float z : {0.86f, -0.3f, -0.91f}) flankPanels(b, side + 0.001f, 0.37f, 0.92f, z - 0.008f, z + 0.008f);
    for (float z : {0.22f, -0.68f}) b.box({0, 0.8f, z}, {2 * kSedanHalfWidth + 0.03f, 0.035f, 0.16f});
    b.box({0, 0.4f, 2.28f}, {1.86f, 0.18f, 0.16f}, 0.03f);
    b.box({0, 0.42f, -2.29f}, {1.86f, 0.18f, 0.14f}, 0.03f);
    b.setColor(kBlack);
    b.box({0, 0.62f, 2.3f}, {0.72f, 0.14f, 0.08f});
    // Tail-light panel between the rear lamps, and plates on dark surrounds.
    b.box({0, 0.78f, -2.29f}, {0.62f, 0.1f, 0.04f});
    b.box({0, 0.42f, 2.355f}, {0.54f, 0.14f, 0.02f});
    b.box({0, 0.63f, -2.345f}, {0.54f, 0.14f, 0.02f});
    b.setColor(kWhite);
    b.box({0, 0.42f, 2.36f}, {0.5f, 0.11f, 0.02f});
    b.box({0, 0.63f, -2.355f}, {0.5f, 0.11f, 0.02f});
    b.setColor(kPoliceBlue);
    b.box({-0.225f, 0.42f, 2.372f}, {0.05f, 0.11f, 0.01f});
    b.box({-0.225f, 0.63f, -2.367f}, {0.05f, 0.11f, 0.01f});
    for (float x : {-1.f, 1.f}) {
        b.setColor(paint);
        b.box({x * 0.97f, 1.0f, 0.6f}, {0.1f, 0.1f, 0.16f}, 0.02f);
        b.setColor(kTrim);
        b.beam({x * 0.86f, 0.97f, 0.62f}, {x * 0.93f, 0.99f, 0.61f}, {0.03f, 0.03f});
    }
}

void sedanShell(MeshBuilder& b, eng::Color paint) {
    b.setColor(paint);
    extrudeProfile(b, sedanProfile(), 2 * kSedanHalfWidth);
    const Cabin c = sedanCabin();
    const Vec3 roofCentre = (c.top[0] + c.top[2]) / 2.f;
    b.taperedBox(roofCentre, {2 * c.top[1].x + 0.04f, c.top[2].z - c.top[0].z + 0.06f},
                 {2 * c.top[1].x, c.top[2].z - c.top[0].z + 0.02f}, 0.05f);
    const Vec2 pillar(0.07f, 0.07f);
    for (int i = 0; i < 4; ++i) b.beam(c.bottom[i], c.top[i] + Vec3(0, 0.02f, 0), pillar);
    b.setColor(kTrim);
    for (int i : {0, 1}) {
        const int front = 3 - i;
        b.beam(lerp(c.bottom[i], c.bottom[front], c.pillarAt), lerp(c.top[i], c.top[front], c.pillarAt), pillar);
    }
    sedanTrim(b, paint);
}

void sedanGlass(eng::MeshLibrary& library) {
    const Cabin c = sedanCabin();
    const auto& bot = c.bottom;
    const auto& top = c.top;
    const Vec3 midBottomL = lerp(bot[0], bot[3], c.pillarAt), midTopL = lerp(top[0], top[3], c.pillarAt);
    const Vec3 midBottomR = lerp(bot[1], bot[2], c.pillarAt), midTopR = lerp(top[1], top[2], c.pillarAt);
    MeshBuilder b;
    b.setColor(kGlass);
    pane(b, bot[3], bot[2], top[2], top[3]);  // windscreen
    pane(b, bot[1], bot[0], top[0], top[1]);  // rear window
    pane(b, midBottomR, bot[1], top[1], midTopR);
    pane(b, bot[2], midBottomR, midTopR, top[2]);
    pane(b, bot[0], midBottomL, midTopL, top[0]);
    pane(b, midBottomL, bot[3], top[3], midTopL);
    addMesh(library, "sedan_glass", b);
}

void policeBody(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setGroundOcclusion(0.9f);  // sills and underside in the car's own shade
    sedanShell(b, kWhite);
    const float side = kSedanHalfWidth + 0.002f;
    const std::vector<Vec2> profile = sedanProfile();
    // Dark-blue doors under a light-blue line, and a dark-blue band along the whole car above
    // the wheel arches.
    b.setColor(kPoliceBlue);
    profileBand(b, profile, side, 0.37f, 0.6f, -0.93f, 0.93f);
    profileBand(b, profile, side, 0.77f, 0.86f);
    b.setColor(kPoliceLightBlue);
    profileBand(b, profile, side, 0.62f, 0.68f, -0.93f, 0.93f);
    // Roof bar base; the lamps are separate meshes on top.
    const Vec3 bar = carLayout(CarKind::Police).lightBar;
    b.setColor(kTrim);
    b.box(bar + Vec3(0, 0.03f, 0), {1.2f, 0.06f, 0.3f}, 0.02f);
    b.beam({0.5f, 1.44f, -0.75f}, {0.5f, 1.75f, -0.85f}, {0.015f, 0.015f});  // radio aerial
    addMesh(library, "police_body", b);
}

void taxiBody(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setGroundOcclusion(0.9f);  // sills and underside in the car's own shade
    sedanShell(b, kTaxiYellow);
    // Chequered band across the doors and a roof sign.
    const float side = kSedanHalfWidth + 0.002f;
    constexpr float kSquare = 0.08f;
    for (int row = 0; row < 2; ++row) {
        const float y = 0.52f + kSquare * static_cast<float>(row);
        for (int i = 0; i < 22; ++i) {
            const float z = -0.88f + kSquare * static_cast<float>(i);
            b.setColor((i + row) % 2 ? kBlack : kWhite);
            flankPanels(b, side, y, y + kSquare, z, z + kSquare);
        }
    }
    const Cabin c = sedanCabin();
    const Vec3 roof = (c.top[0] + c.top[2]) / 2.f + Vec3(0, 0.05f, 0);
    b.setColor(kBlack);
    b.box(roof + Vec3(0, 0.02f, 0), {0.5f, 0.04f, 0.18f});
    b.setColor(kTaxiYellow);
    b.box(roof + Vec3(0, 0.12f, 0), {0.62f, 0.16f, 0.2f}, 0.03f);
    b.setColor(kBlack);
    for (float z : {-0.101f, 0.101f}) b.box(roof + Vec3(0, 0.12f, z), {0.46f, 0.07f, 0.002f});
    addMesh(library, "taxi_body", b);
}

void sedanBody(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setGroundOcclusion(0.9f);  // sills and underside in the car's own shade
    sedanShell(b, kWhite);  // painted by its material
    addMesh(library, "sedan_body", b);
}

// ---- Police cabin ----

void policeInterior(eng::MeshLibrary& library) {
    const CarLayout& l = carLayout(CarKind::Police);
    const Cabin c = sedanCabin();
    MeshBuilder b;
    b.setColor(kInterior);
    // Floor at the belt line: what the driver sees below the windows.
    b.quad(c.bottom[0] + Vec3(0.02f, 0.004f, 0.02f), c.bottom[3] + Vec3(0.02f, 0.004f, -0.02f),
           c.bottom[2] + Vec3(-0.02f, 0.004f, -0.02f), c.bottom[1] + Vec3(-0.02f, 0.004f, 0.02f));
    const eng::Color seat = rgb(52, 55, 62);
    for (float x : {l.driverSeat.x, -l.driverSeat.x}) {
        b.setColor(seat);
        b.box({x, l.driverSeat.y - 0.06f, l.driverSeat.z + 0.05f}, {0.5f, 0.12f, 0.5f}, 0.03f);
        // Seat back leans 12 degrees; built upright about its hinge then tilted.
        const Vec3 hinge(x, l.driverSeat.y, l.driverSeat.z - 0.22f);
        b.setTransform(tilted(hinge, -12));
        b.box({0, 0.34f, -0.05f}, {0.5f, 0.68f, 0.12f}, 0.04f);
        b.setColor(kInterior);
        b.box({0, 0.8f, -0.06f}, {0.28f, 0.18f, 0.1f}, 0.03f);
        b.resetTransform();
    }
    b.setColor(seat);
    b.box({0, 1.06f, -1.12f}, {1.5f, 0.26f, 0.16f}, 0.04f);  // rear bench back above the belt line
    b.setColor(kInterior);
    b.box({0, 1.385f, -0.35f}, {1.3f, 0.02f, 0.85f});  // headliner under the roof
    b.beam(l.mirror + Vec3(0, 0.02f, -0.01f), {0, 1.39f, 0.1f}, {0.025f, 0.025f});
    b.box(l.mirror, {0.26f, 0.07f, 0.03f}, 0.01f);
    b.setColor(kChrome);
    b.quad(l.mirror + Vec3(0.12f, -0.03f, -0.016f), l.mirror + Vec3(-0.12f, -0.03f, -0.016f),
           l.mirror + Vec3(-0.12f, 0.03f, -0.016f), l.mirror + Vec3(0.12f, 0.03f, -0.016f));
    addMesh(library, "police_interior", b);
}

void policeDashboard(eng::MeshLibrary& library) {
    const CarLayout& l = carLayout(CarKind::Police);
    MeshBuilder b;
    b.setColor(kInterior);
    b.taperedBox({0, 0.93f, 0.5f}, {1.6f, 0.56f}, {1.6f, 0.36f}, 0.14f, -0.1f);
    // Instrument hood in front of the driver, gauges facing them.
    const float x = l.steeringWheel.x;
    b.box({x, 1.1f, 0.36f}, {0.44f, 0.05f, 0.16f}, 0.02f);
    b.setColor(kBlack);
    b.box({x, 1.045f, 0.3f}, {0.4f, 0.07f, 0.02f});
    b.setColor(rgb(200, 205, 215));
    for (float dx : {-0.09f, 0.09f}) b.cylinder({x + dx, 1.045f, 0.288f}, {0, 0, -0.004f}, 0.03f, 10);
    // Centre screen and the police radio below it.
    b.setColor(kBlack);
    b.box({0, 1.03f, 0.31f}, {0.24f, 0.14f, 0.03f});
    b.setColor(rgb(60, 110, 170));
    b.box({0, 1.03f, 0.294f}, {0.2f, 0.1f, 0.002f});
    b.setColor(rgb(30, 32, 36));
    b.box({0, 0.955f, 0.3f}, {0.2f, 0.05f, 0.06f});
    // Steering column from under the dashboard to the wheel's hub.
    const eng::Quat tilt = eng::angleAxis(l.steeringTilt, eng::kRight);
    const Vec3 column = tilt * Vec3(0, 0, 1);
    b.setColor(kInterior);
    b.beam(l.steeringWheel + 0.04f * column, l.steeringWheel + 0.32f * column, {0.06f, 0.06f});
    addMesh(library, "police_dashboard", b);
}

void steeringWheel(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(kBlack);
    b.torus({0, 0, 0}, {0, 0, 1}, 0.18f, 0.022f, 18, 6);
    b.setColor(kTrim);
    for (float angle : {0.f, 180.f, 270.f}) {
        const float a = glm::radians(angle);
        b.beam({0, 0, 0}, {0.17f * std::cos(a), 0.17f * std::sin(a), 0}, {0.035f, 0.018f});
    }
    b.cylinder({0, 0, 0.02f}, {0, 0, -0.05f}, 0.055f, 10);
    b.setColor(kPoliceBlue);
    b.cylinder({0, 0, -0.03f}, {0, 0, -0.003f}, 0.035f, 10);
    addMesh(library, "steering_wheel", b);
}

// ---- Van ----

void van(eng::MeshLibrary& library) {
    const CarLayout& l = carLayout(CarKind::Van);
    const eng::Color cabPaint = rgb(235, 236, 238);
    MeshBuilder b;
    b.setGroundOcclusion(0.9f);
    b.setColor(kTrim);
    b.box({0, 0.55f, -0.2f}, {1.5f, 0.22f, 5.6f});
    b.box({0, 0.56f, -2.98f}, {2.06f, 0.2f, 0.1f}, 0.02f);
    b.box({0, 0.5f, 2.95f}, {2.08f, 0.24f, 0.14f}, 0.03f);
    // Cab, drawn as a side profile with the front wheel arch.
    const float sill = 0.5f;
    std::vector<Vec2> cab = {{1.5f, sill}};
    appendArch(cab, l.wheelFL.z, l.wheelRadius, 0.5f, sill);
    const std::vector<Vec2> nose = {{2.98f, sill}, {3.0f, 1.15f}, {2.92f, 1.35f}, {2.5f, 2.3f},
                                    {2.3f, 2.4f}, {1.5f, 2.42f}};
    cab.insert(cab.end(), nose.begin(), nose.end());
    b.setColor(cabPaint);
    extrudeProfile(b, cab, 2.0f);
    b.setColor(kBlack);
    b.box({0, 1.0f, 3.0f}, {1.1f, 0.26f, 0.04f});
    for (float x : {-1.f, 1.f}) {
        b.setColor(kTrim);
        b.box({x * 1.08f, 1.75f, 2.55f}, {0.06f, 0.3f, 0.16f}, 0.01f);
    }
    // Cargo box, over the rear wheels, with a stripe and rear door seam.
    b.setColor(kWhite);
    b.box({0, 1.85f, -0.75f}, {2.1f, 1.8f, 4.5f}, 0.05f);
    b.setColor(rgb(230, 110, 30));
    flankPanels(b, 1.053f, 1.25f, 1.45f, -2.9f, 1.4f);
    b.setColor(kTrim);
    b.box({0, 1.85f, -3.005f}, {0.02f, 1.7f, 0.01f});
    for (float x : {-1.f, 1.f}) b.box({x * 0.86f, 0.98f, l.wheelRL.z}, {0.34f, 0.06f, 1.1f});
    addMesh(library, "van_body", b);

    MeshBuilder g;
    g.setColor(kGlass);
    g.quad({-0.9f, 1.42f, 2.902f}, {0.9f, 1.42f, 2.902f}, {0.9f, 2.25f, 2.535f}, {-0.9f, 2.25f, 2.535f});
    flankPanels(g, 1.004f, 1.45f, 2.2f, {1.7f, 2.75f}, {1.7f, 2.42f});
    addMesh(library, "van_glass", g);
}

// ---- Bus ----

constexpr Vec2 kBusDoorZ(-0.4f, 1.0f);  // middle door on the kerb side, rear and front edge
constexpr std::array<float, 9> kBusPillarsZ = {-5.1f, -3.925f, -2.75f, -1.575f, -0.4f, 1.0f, 2.0f, 3.0f, 4.0f};

void bus(eng::MeshLibrary& library) {
    const CarLayout& l = carLayout(CarKind::Bus);
    const float halfWidth = l.bodyHalfExtents.x;
    const float sill = 0.4f;
    std::vector<Vec2> side = {{-5.45f, sill}};
    appendArch(side, l.wheelRL.z, l.wheelRadius, 0.6f, sill);
    appendArch(side, l.wheelFL.z, l.wheelRadius, 0.6f, sill);
    const std::vector<Vec2> rest = {{5.45f, sill}, {5.5f, 0.6f}, {5.5f, 2.9f}, {5.35f, 3.1f}, {-5.35f, 3.1f},
                                    {-5.5f, 2.9f}, {-5.5f, 0.6f}};
    side.insert(side.end(), rest.begin(), rest.end());
    MeshBuilder b;
    b.setGroundOcclusion(0.9f);
    b.setColor(kWhite);
    extrudeProfile(b, side, 2 * halfWidth);
    const float flank = halfWidth + 0.003f;
    b.setColor(rgb(200, 40, 45));
    flankPanels(b, flank, 1.1f, 1.3f, -5.45f, 5.45f);
    b.setColor(kTrim);
    flankPanels(b, flank, sill, 0.55f, -5.45f, 5.45f);
    // Doors on the kerb side (+X), window pillars over the glass band, the destination board
    // and a roof unit.
    const float door = flank + 0.002f;
    b.setColor(rgb(70, 75, 85));
    b.quad({door, 0.55f, 5.2f}, {door, 0.55f, 4.2f}, {door, 2.7f, 4.2f}, {door, 2.7f, 5.2f});
    b.quad({door, 0.55f, kBusDoorZ.y}, {door, 0.55f, kBusDoorZ.x}, {door, 2.7f, kBusDoorZ.x}, {door, 2.7f, kBusDoorZ.y});
    b.setColor(kWhite);
    for (float z : kBusPillarsZ) flankPanels(b, flank + 0.005f, 1.5f, 2.7f, z - 0.06f, z + 0.06f);
    b.quad({-flank - 0.005f, 1.5f, 0.24f}, {-flank - 0.005f, 1.5f, 0.36f}, {-flank - 0.005f, 2.7f, 0.36f},
           {-flank - 0.005f, 2.7f, 0.24f});
    b.box({0, 1.88f, 5.505f}, {0.08f, 1.56f, 0.01f});
    b.setColor(kBlack);
    b.box({0, 0.85f, 5.5f}, {1.0f, 0.22f, 0.03f});
    b.setColor(kBlack);
    b.box({0, 2.82f, 5.5f}, {1.8f, 0.26f, 0.04f});
    b.setColor(kLampAmber);
    b.box({0, 2.82f, 5.522f}, {1.4f, 0.12f, 0.005f});
    b.setColor(rgb(210, 212, 215));
    b.box({0, 3.2f, -1.5f}, {1.6f, 0.2f, 2.5f}, 0.08f);
    b.setColor(kTrim);
    b.box({0, 0.55f, 5.47f}, {2.52f, 0.24f, 0.1f}, 0.03f);
    b.box({0, 0.55f, -5.47f}, {2.52f, 0.24f, 0.1f}, 0.03f);
    addMesh(library, "bus_body", b);

    MeshBuilder g;
    g.setColor(kGlass);
    g.quad({-1.1f, 1.1f, 5.502f}, {1.1f, 1.1f, 5.502f}, {1.1f, 2.66f, 5.502f}, {-1.1f, 2.66f, 5.502f});
    g.quad({1.1f, 1.6f, -5.502f}, {-1.1f, 1.6f, -5.502f}, {-1.1f, 2.7f, -5.502f}, {1.1f, 2.7f, -5.502f});
    flankPanels(g, halfWidth + 0.004f, 1.5f, 2.7f, kBusPillarsZ.front(), kBusDoorZ.x);
    flankPanels(g, halfWidth + 0.004f, 1.5f, 2.7f, kBusDoorZ.y, kBusPillarsZ.back());
    const float left = -halfWidth - 0.004f;
    g.quad({left, 1.5f, kBusDoorZ.x}, {left, 1.5f, kBusDoorZ.y}, {left, 2.7f, kBusDoorZ.y}, {left, 2.7f, kBusDoorZ.x});
    g.quad({left, 1.5f, 4.0f}, {left, 1.5f, 5.2f}, {left, 2.7f, 5.2f}, {left, 2.7f, 4.0f});  // beside the driver
    addMesh(library, "bus_glass", g);
}

}  // namespace

void registerVehicles(eng::MeshLibrary& library) {
    lamps(library);
    sedanGlass(library);
    policeBody(library);
    taxiBody(library);
    sedanBody(library);
    policeInterior(library);
    policeDashboard(library);
    steeringWheel(library);
    van(library);
    bus(library);
}

}  // namespace game::models
