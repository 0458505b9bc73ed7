// What makes one block differ from the next (bus stops, kiosks, signs, parks, parked cars) and
// the far city beyond the ring road.
#include <cmath>
#include <string>

#include "game/content/Models.h"
#include "game/content/ModelsCommon.h"
#include "game/content/Surfaces.h"

namespace game::models {
namespace {

using eng::MeshBuilder;
using eng::Vec2;
using eng::Vec3;

// A shelter open to +Z (the road) with a seat inside and the stop's sign on a pole beside it.
void busStop(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setGroundOcclusion(1.5f);
    const eng::Color frame = rgb(60, 64, 70);
    b.setColor(frame);
    for (float x : {-1.6f, 1.6f})
        for (float z : {-0.55f, 0.55f}) b.box({x, 1.2f, z}, {0.08f, 2.4f, 0.08f});
    b.box({0, 2.45f, 0}, {3.5f, 0.12f, 1.5f});  // roof
    b.setColor(rgb(150, 185, 205));
    b.box({0, 1.35f, -0.58f}, {3.2f, 1.9f, 0.04f});  // back pane
    for (float x : {-1.6f, 1.6f}) b.box({x, 1.35f, 0}, {0.04f, 1.9f, 1.0f});
    b.setColor(rgb(245, 190, 40));
    b.box({0.9f, 1.6f, -0.55f}, {1.0f, 1.3f, 0.06f});  // timetable board
    b.setColor(rgb(150, 100, 60));
    b.box({0, 0.48f, -0.32f}, {2.4f, 0.06f, 0.4f});  // seat
    b.setColor(frame);
    for (float x : {-1.0f, 1.0f}) b.box({x, 0.24f, -0.32f}, {0.06f, 0.48f, 0.35f});
    b.cylinder({2.3f, 0, 0.4f}, {0, 2.7f, 0}, 0.05f, 8);
    b.setColor(rgb(30, 110, 60));
    b.cylinder({2.3f, 2.7f, 0.37f}, {0, 0, 0.06f}, 0.32f, 14);
    b.setColor(kWhite);
    b.box({2.3f, 2.7f, 0.44f}, {0.3f, 0.3f, 0.01f});
    addMesh(library, "bus_stop", b);
}

// A news and snack kiosk: a booth with a serving window to +Z under an awning.
void kiosk(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setGroundOcclusion(1.5f);
    b.setColor(rgb(40, 120, 90));
    b.box({0, 0.55f, 0}, {2.4f, 1.1f, 2.0f});
    b.box({0, 2.25f, 0}, {2.4f, 0.5f, 2.0f});
    for (float x : {-1.1f, 1.1f}) b.box({x, 1.4f, 0}, {0.2f, 1.2f, 2.0f});
    b.box({0, 1.4f, -0.9f}, {2.4f, 1.2f, 0.2f});
    b.setColor(rgb(70, 95, 125));
    b.box({0, 1.4f, 0.88f}, {2.0f, 1.1f, 0.04f});  // window, over the counter
    b.setColor(rgb(225, 220, 205));
    b.box({0, 1.12f, 1.15f}, {2.4f, 0.06f, 0.45f});  // counter
    b.setColor(rgb(215, 60, 50));
    b.box({0, 2.62f, 0}, {2.7f, 0.24f, 2.3f}, 0.08f);  // roof
    awning(b, {0, 2.15f, 1.35f}, 18, 6, {0.4f, 0.05f, 0.9f}, rgb(215, 60, 50));
    b.setColor(rgb(250, 200, 30));
    b.box({0, 2.25f, 1.02f}, {1.6f, 0.32f, 0.04f});  // name board
    addMesh(library, "kiosk", b);
}

// Road signs face +Z on a pole: a blue parking sign with its white P, and a speed limit.
void signs(eng::MeshLibrary& library) {
    const eng::Color pole = rgb(150, 155, 160);
    MeshBuilder p;
    p.setColor(pole);
    p.cylinder({0, 0, 0}, {0, 2.6f, 0}, 0.04f, 8);
    p.setColor(rgb(30, 80, 170));
    p.box({0, 2.5f, 0.05f}, {0.6f, 0.6f, 0.04f});
    p.setColor(kWhite);
    p.box({-0.1f, 2.5f, 0.075f}, {0.08f, 0.42f, 0.01f});
    p.box({0.02f, 2.66f, 0.075f}, {0.24f, 0.08f, 0.01f});
    p.box({0.02f, 2.5f, 0.075f}, {0.24f, 0.08f, 0.01f});
    p.box({0.13f, 2.58f, 0.075f}, {0.08f, 0.2f, 0.01f});
    addMesh(library, "sign_parking", p);

    MeshBuilder s;
    s.setColor(pole);
    s.cylinder({0, 0, 0}, {0, 2.4f, 0}, 0.04f, 8);
    s.setColor(rgb(210, 30, 30));
    s.cylinder({0, 2.4f, 0.03f}, {0, 0, 0.04f}, 0.34f, 18);
    s.setColor(kWhite);
    s.cylinder({0, 2.4f, 0.06f}, {0, 0, 0.02f}, 0.26f, 18);
    s.setColor(kBlack);
    // "50": a five of three bars and two uprights, a ring of four bars.
    for (const auto& [at, size] : {std::pair{Vec3(-0.09f, 2.5f, 0.085f), Vec2(0.12f, 0.03f)},
                                  {Vec3(-0.09f, 2.4f, 0.085f), Vec2(0.12f, 0.03f)},
                                  {Vec3(-0.09f, 2.3f, 0.085f), Vec2(0.12f, 0.03f)},
                                  {Vec3(-0.14f, 2.45f, 0.085f), Vec2(0.03f, 0.1f)},
                                  {Vec3(-0.04f, 2.35f, 0.085f), Vec2(0.03f, 0.1f)},
                                  {Vec3(0.09f, 2.5f, 0.085f), Vec2(0.12f, 0.03f)},
                                  {Vec3(0.09f, 2.3f, 0.085f), Vec2(0.12f, 0.03f)},
                                  {Vec3(0.04f, 2.4f, 0.085f), Vec2(0.03f, 0.2f)},
                                  {Vec3(0.14f, 2.4f, 0.085f), Vec2(0.03f, 0.2f)}})
        s.box(at, {size.x, size.y, 0.01f});
    addMesh(library, "sign_speed", s);
}

// A square park laid on a block's pavement: lawn, a cross of gravel paths, hedges along its
// edges with gaps where the paths come out, and a fountain in the middle.
void park(eng::MeshLibrary& library) {
    constexpr float kSize = 48, kPath = 3.4f;
    const float half = kSize / 2;
    MeshBuilder b;
    b.setColor(rgb(95, 140, 70));
    b.setSurface(surface::kGrass, {5, 5});
    b.box({0, 0.05f, 0}, {kSize, 0.1f, kSize});
    b.setSurface(surface::kPaving, {2, 2});
    b.setColor(rgb(200, 185, 150));
    b.plane({0, 0.11f, 0}, {kPath, kSize});
    b.plane({0, 0.11f, 0}, {kSize, kPath});
    b.setSurface(surface::kPlain);
    b.setColor(rgb(55, 105, 50));
    const float stretch = (kSize - kPath) / 2 - 1;
    for (float side : {-1.f, 1.f}) {
        for (float end : {-1.f, 1.f}) {
            const float middle = end * (kPath / 2 + 1 + stretch / 2);
            b.box({middle, 0.5f, side * (half - 0.5f)}, {stretch, 0.8f, 1.0f}, 0.15f);
            b.box({side * (half - 0.5f), 0.5f, middle}, {1.0f, 0.8f, stretch}, 0.15f);
        }
    }
    b.setColor(rgb(185, 182, 175));
    b.cylinder({0, 0, 0}, {0, 0.55f, 0}, 3.2f, 20);
    b.setColor(rgb(90, 140, 180));
    b.cylinder({0, 0.55f, 0}, {0, 0.02f, 0}, 2.9f, 20);
    b.setColor(rgb(185, 182, 175));
    b.cylinder({0, 0.55f, 0}, {0, 1.4f, 0}, 0.35f, 10);
    b.cylinder({0, 1.95f, 0}, {0, 0.12f, 0}, 1.1f, 14);
    addMesh(library, "park", b);
}

// The four wheels of a parked sedan in one piece, to go under its body.
void parkedCarWheels(eng::MeshLibrary& library) {
    const CarLayout& l = carLayout(CarKind::Sedan);
    MeshBuilder b;
    for (const Vec3& hub : {l.wheelFL, l.wheelFR, l.wheelRL, l.wheelRR}) {
        const float out = hub.x > 0 ? 1.f : -1.f;
        b.setColor(kRubber);
        b.cylinder(hub - Vec3(0.11f, 0, 0), {0.22f, 0, 0}, l.wheelRadius, 12);
        b.setColor(kChrome);
        b.cylinder(hub + Vec3(out * 0.1f, 0, 0), {out * 0.02f, 0, 0}, l.wheelRadius * 0.6f, 10);
    }
    addMesh(library, "parked_car_wheels", b);
}

// ---- The far city ----

// Seen from far off, a face takes its light from the sky more than from the sun, so its normal
// is bent up: the far city lies flat and pale in the distance by day and sinks into the dark at
// night, whatever light the scene has.
eng::MeshData hazed(const MeshBuilder& b) {
    eng::MeshData mesh = b.build();
    for (eng::Vertex& v : mesh.vertices) v.normal = glm::normalize(v.normal * 0.3f + eng::kUp);
    return mesh;
}

eng::Color mixed(eng::Color a, eng::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Hills closing the view beyond the far city.
void hills(MeshBuilder& b, Random& random) {
    constexpr int kSteps = 12;
    const float foot = kSkylineFar + 10, ridge = kSkylineFar + 60, back = kSkylineFar + 110;
    auto height = [](float a) { return 38 + 22 * std::sin(a * 23) + 12 * std::sin(a * 61 + 1); };
    auto at = [](float a, float r, float y) { return Vec3(r * std::sin(a), y, r * std::cos(a)); };
    b.resetTransform();
    for (int i = 0; i < kSteps; ++i) {
        const float a0 = -kPi / 8 + kPi / 4 * static_cast<float>(i) / kSteps;
        const float a1 = -kPi / 8 + kPi / 4 * static_cast<float>(i + 1) / kSteps;
        b.setColor(mixed(rgb(105, 130, 110), rgb(150, 170, 170), random.next() * 0.5f));
        b.quad(at(a0, foot, 0), at(a0, ridge, height(a0)), at(a1, ridge, height(a1)), at(a1, foot, 0));
        b.quad(at(a0, back, 0), at(a1, back, 0), at(a1, ridge, height(a1)), at(a0, ridge, height(a0)));
    }
}

// One eighth of the ring of far buildings round the city's middle, towards +Z, and the hills
// behind them: rows of blocks and towers, paler row by row as they recede. One mesh turned eight
// times round is one draw call. Its windows, some of them lit, are a mesh of their own that the
// night city shows.
void skyline(eng::MeshLibrary& library) {
    const eng::Color nearTone = rgb(118, 132, 150), farTone = rgb(168, 182, 200);
    Random random{7};
    MeshBuilder shell, windows;
    windows.setColor(kWhite);
    const float rows[] = {kSkylineNear + 10, kSkylineNear + 55, kSkylineNear + 105, kSkylineFar - 30};
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        const float t = static_cast<float>(row) / (std::size(rows) - 1);
        float angle = -kPi / 8 + random.between(0, 0.02f);
        while (angle < kPi / 8) {
            const float r = rows[row] + random.between(-12, 12);
            const float width = random.between(18, 42);
            const bool tower = random.next() < 0.2f + 0.15f * t;
            const float height = tower ? random.between(60, 110) : random.between(16, 45);
            const float depth = random.between(18, 36);
            const float yaw = angle * 180 / kPi;
            const Vec3 at(r * std::sin(angle), 0, r * std::cos(angle));
            const eng::Mat4 frame = placed(at, yaw);
            shell.setTransform(frame);
            shell.setColor(mixed(nearTone, farTone, t + random.between(-0.08f, 0.08f)));
            shell.box({0, height / 2, 0}, {width, height, depth});
            if (random.next() < 0.4f) shell.box({0, height + 2, 0}, {width * 0.5f, 4, depth * 0.5f});
            // Windows on the side that faces the city, a few floors and bays of them lit.
            windows.setTransform(frame);
            for (float y = 4; y < height - 2; y += 3.6f)
                for (float x = -width / 2 + 2.5f; x < width / 2 - 2; x += 4.2f) {
                    if (random.next() > 0.28f) continue;
                    const Vec3 c(x, y, -depth / 2 - 0.1f);
                    windows.quad(c + Vec3(0.9f, -0.7f, 0), c + Vec3(-0.9f, -0.7f, 0), c + Vec3(-0.9f, 0.7f, 0),
                                 c + Vec3(0.9f, 0.7f, 0));
                }
            angle += (width + random.between(2, 14)) / r;
        }
    }
    hills(shell, random);
    library.add("skyline", hazed(shell));
    library.add("skyline_windows", windows.build());
}

}  // namespace

void registerStreet(eng::MeshLibrary& library) {
    busStop(library);
    kiosk(library);
    signs(library);
    park(library);
    parkedCarWheels(library);
    skyline(library);
}

}  // namespace game::models
