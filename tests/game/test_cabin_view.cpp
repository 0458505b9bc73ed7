// The cabin view as a 1280x720 screen sees it: rays through a grid of pixels from the interior
// camera, against the front faces of the police car's own meshes (what the renderer draws with
// back faces culled). The street ahead through the windscreen must fill more of the picture than
// the car's own roof, pillars, dashboard and bonnet together, the road more than the roof, and the
// steering wheel must be seen but low.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderComponents.h"
#include "tests/game/vehicle_world.h"

namespace {

using eng::Vec3;

constexpr int kColumns = 64, kRows = 36;  // 1280x720 in 20-pixel cells
constexpr float kAspect = 1280.f / 720.f;

// Nearest front-face hit of a ray on a renderer's mesh, or a negative number.
float hit(const eng::MeshRenderer& r, const eng::MeshData& mesh, Vec3 from, Vec3 dir) {
    const eng::Mat4 model = r.object().worldMatrix();
    float nearest = -1;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = model * eng::Vec4(mesh.vertices[mesh.indices[i]].position, 1);
        const Vec3 b = model * eng::Vec4(mesh.vertices[mesh.indices[i + 1]].position, 1);
        const Vec3 c = model * eng::Vec4(mesh.vertices[mesh.indices[i + 2]].position, 1);
        const Vec3 ab = b - a, ac = c - a;
        if (glm::dot(glm::cross(ab, ac), dir) >= 0) continue;  // seen from behind: culled
        const Vec3 p = glm::cross(dir, ac);
        const float det = glm::dot(ab, p);
        if (std::fabs(det) < 1e-9f) continue;
        const Vec3 s = from - a;
        const float u = glm::dot(s, p) / det;
        if (u < 0 || u > 1) continue;
        const Vec3 q = glm::cross(s, ab);
        const float v = glm::dot(dir, q) / det;
        if (v < 0 || u + v > 1) continue;
        const float t = glm::dot(ac, q) / det;
        if (t > 0 && (nearest < 0 || t < nearest)) nearest = t;
    }
    return nearest;
}

struct Shares {
    // Of the picture: the road, what is above the horizon outside (city and sky), and the car's
    // own parts above the horizon (roof, pillars) and below it (dashboard, wheel, bonnet).
    float road = 0, above = 0, roof = 0, dashboard = 0;
    float wheel = 0;                     // of the picture, the steering wheel seen from the cabin
    float wheelTop = 1;                  // highest row the wheel reaches, 0 top .. 1 bottom
};

bool under(const eng::Object& o, const eng::Object& root) {
    for (const eng::Object* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

Shares cabinView(vehicle_test::ContentWorld& w) {
    const eng::Object& car = w.at("Cars/test/PoliceCar1");
    const eng::Object& eye = w.at("Cars/test/PoliceCar1/InteriorCamera");
    const eng::Object& wheel = w.at("Cars/test/PoliceCar1/Cabin/SteeringIcCamera");
    const auto& camera = *eye.get<eng::Camera>();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView / 2));
    std::vector<const eng::MeshRenderer*> parts;
    w.engine.scene()->forEachComponent<eng::MeshRenderer>([&](const eng::MeshRenderer& r) {
        const bool opaque = !r.material() || r.material()->color.a >= 1;
        if (r.isActiveAndEnabled() && opaque && under(r.object(), car) && r.meshId() != eng::kNoMesh)
            parts.push_back(&r);
    });
    Shares s;
    const float cell = 1.f / (kColumns * kRows);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const float x = ((column + 0.5f) / kColumns * 2 - 1) * tanHalf * kAspect;
            const float y = (1 - (row + 0.5f) / kRows * 2) * tanHalf;
            const Vec3 dir = glm::normalize(eye.rotation() * Vec3(x, y, 1));
            float nearest = -1;
            const eng::MeshRenderer* seen = nullptr;
            for (const eng::MeshRenderer* r : parts) {
                const float t = hit(*r, w.engine.meshes().get(r->meshId()), eye.position(), dir);
                if (t > 0 && (nearest < 0 || t < nearest)) {
                    nearest = t;
                    seen = r;
                }
            }
            if (seen) {
                (dir.y > 0 ? s.roof : s.dashboard) += cell;
                if (&seen->object() == &wheel) {
                    s.wheel += cell;
                    s.wheelTop = std::min(s.wheelTop, float(row) / kRows);
                }
            } else {
                (dir.y < 0 ? s.road : s.above) += cell;
            }
        }
    return s;
}

TEST(CabinView, TheStreetAheadFillsMostOfThePictureAndTheWheelSitsLow) {
    vehicle_test::ContentWorld w;
    w.engine.prefs().setInt("KontrollerFirst", 1);
    w.engine.prefs().setInt("CameraSelect", 1);
    w.load("OyunYedek");
    w.engine.frame(1.f / 60);
    const Shares s = cabinView(w);
    SCOPED_TRACE("road " + std::to_string(s.road) + ", above " + std::to_string(s.above) + ", roof " +
                 std::to_string(s.roof) + ", dashboard " + std::to_string(s.dashboard));
    EXPECT_GT(s.road + s.above, s.roof + s.dashboard);
    EXPECT_GT(s.road, s.roof);
    EXPECT_GT(s.wheel, 0.03f) << "the steering wheel is in the picture";
    EXPECT_GT(s.wheelTop, 0.65f) << "in its lower third";
}

}  // namespace
