#include "engine/core/Math.h"

#include <cmath>

namespace eng {

Quat quatFromEuler(Vec3 d) { return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward); }

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Vec3 eulerFromQuat(Quat q) {
    // Inverse of Y * X * Z.
    const Mat4 m = glm::mat4_cast(glm::normalize(q));
    // Column-major: m[col][row]. Forward vector is column 2, up column 1, right column 0.
    const float sx = -m[2][1];
    const float x = std::asin(std::fmax(-1.f, std::fmin(1.f, sx)));
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 e = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (e[i] <= -180.f) e[i] += 360.f;
    return e;
}

Quat lookRotation(Vec3 dir, Vec3 up) {
    if (glm::dot(dir, dir) < 1e-12f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, 1), f);  // dir parallel to up
    if (glm::dot(r, r) < 1e-12f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace eng
