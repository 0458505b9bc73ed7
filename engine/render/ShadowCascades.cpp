/*
 * Fits one orthographic box, looking along the sun, around each of two consecutive slices of the
 * camera's view. shadowCascades settles the sun direction and the slice distances, then cascade
 * turns each slice into its matrices and texel size. sunShadowStrength stands apart: ViewVolumes
 * asks it first and skips the cascades at 0.
 */
#include "engine/render/ShadowCascades.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {
namespace {

// Tall buildings behind the slice, towards the sun, still cast into it.
constexpr float kCasterReach = 120;

ShadowCascade cascade(const CameraView& camera, float aspect, float nearDistance, float farDistance, Vec3 sun) {
    const Quat rotation = glm::normalize(camera.rotation);
    const Vec3 forward = rotation * kForward, right = rotation * kRight, up = rotation * kUp;
    const float tanY = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f);
    const float tanX = tanY * aspect;
    Vec3 corners[8];
    Vec3 centre(0);
    for (int i = 0; i < 8; ++i) {
        const float d = i < 4 ? nearDistance : farDistance;
        const float sx = (i & 1) ? 1.f : -1.f, sy = (i & 2) ? 1.f : -1.f;
        corners[i] = camera.position + forward * d + right * (sx * tanX * d) + up * (sy * tanY * d);
        centre += corners[i] / 8.f;
    }
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounding up also absorbs the float noise of a turning camera, which would otherwise change
    // texel and defeat the snapping below.
    radius = std::ceil(radius);  // a steady size keeps the texel grid steady

    // lookAt degenerates when up is parallel to the view direction, so a near-vertical sun takes Z
    // instead.
    const Vec3 lightUp = std::fabs(sun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(Vec3(0), sun, lightUp);
    // Snap the centre, seen from the sun, to whole texels.
    const float texel = 2 * radius / float(kShadowMapSize);
    // The view sits at the world origin, so the grid depends on the sun alone. With radius 32 a
    // texel is 0.0625, and x = 10.1 snaps to 10.0625.
    Vec3 seen = Vec3(view * Vec4(centre, 1));
    seen.x = std::floor(seen.x / texel) * texel;
    seen.y = std::floor(seen.y / texel) * texel;
    // ortho takes distances along -Z, hence the negated seen.z.
    const Mat4 projection = glm::ortho(seen.x - radius, seen.x + radius, seen.y - radius, seen.y + radius,
                                       -seen.z - radius - kCasterReach, -seen.z + radius);
    const Mat4 viewProjection = projection * view;
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    return {viewProjection, toTexture * viewProjection, texel};
}

}  // namespace

float sunShadowStrength(float sunIntensity) {
    // Fades in linearly: 0.25 gives 0, 0.375 gives 0.5, 0.5 and above give 1.
    return std::clamp((sunIntensity - kShadowingSun) / kShadowingSun, 0.f, 1.f);
}

std::array<ShadowCascade, 2> shadowCascades(const CameraView& camera, float aspect, Vec3 sunDirection) {
    const float length = glm::length(sunDirection);
    const Vec3 sun = length > 0 ? sunDirection / length : Vec3(0, -1, 0);
    const float nearPlane = std::max(camera.nearPlane, 0.001f);
    const float farPlane = std::max(camera.farPlane, nearPlane * 2);
    // A far plane of 15 makes split 15, leaving the second slice flat at 15.
    const float split = std::min(kShadowNearSplit, farPlane);
    return {cascade(camera, aspect, nearPlane, split, sun),
            cascade(camera, aspect, split, std::max(split, std::min(kShadowFarSplit, farPlane)), sun)};
}

}  // namespace eng
