#include "engine/render/ViewVolumes.h"

#include <algorithm>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/ShadowCascades.h"

namespace eng {

Mat4 viewProjection(const CameraView& camera, float aspect) {
    const Quat rotation = glm::normalize(camera.rotation);
    const Mat4 cameraToWorld = glm::translate(Mat4(1), camera.position) * glm::mat4_cast(rotation);
    // GL's eye space looks down -Z with +X right; cameras look down +Z with +X right.
    const Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
    const float nearPlane = std::max(camera.nearPlane, 0.001f);
    const float farPlane = std::max(camera.farPlane, nearPlane * 2);
    const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f));
    return glm::perspective(fov, aspect, nearPlane, farPlane) * view;
}

void ViewVolumes::collect(Scene& scene, float aspect) {
    volumes_.clear();
    // With no camera the renderer draws from where a camera starts.
    const Camera* main = mainCamera(scene);
    const CameraView eye = main ? cameraView(*main) : CameraView{};
    add(viewProjection(eye, aspect));
    scene.forEachActiveComponent<Camera>([&](const Camera& c) {
        if (!c.inset || c.viewportSize.x <= 0 || c.viewportSize.y <= 0) return;
        CameraView mirror = cameraView(c);
        mirror.farPlane = std::min(mirror.farPlane, kInsetFarPlane);
        add(viewProjection(mirror, aspect * c.viewportSize.x / c.viewportSize.y));
    });
    const RenderSettings& settings = scene.render();
    if (sunShadowStrength(settings.sunIntensity) <= 0) return;
    for (const ShadowCascade& cascade : shadowCascades(eye, aspect, settings.sunDirection))
        add(cascade.viewProjection);
}

// Each side of the clip box is a sum of the matrix's last row and one of the others.
void ViewVolumes::add(const Mat4& m) {
    const Vec4 x = glm::row(m, 0), y = glm::row(m, 1), z = glm::row(m, 2), w = glm::row(m, 3);
    Planes planes = {w + x, w - x, w + y, w - y, w + z, w - z};
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    volumes_.push_back(planes);
}

bool ViewVolumes::sees(Vec3 centre, float radius) const {
    for (const Planes& planes : volumes_) {
        bool inside = true;
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) {
                inside = false;
                break;
            }
        if (inside) return true;
    }
    return false;
}

}  // namespace eng
