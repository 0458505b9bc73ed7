#include "engine/core/Math.h"

#include <cmath>

namespace eng {

namespace {

// A limb swings about one axis: its other two angles are zero, and their sines and cosines are
// known exactly (a zero keeps its sign, as the sine's would).
void cosSin(float radians, float& c, float& s) {
    if (radians == 0) {
        c = 1;
        s = radians;
        return;
    }
    c = std::cos(radians);
    s = std::sin(radians);
}

}  // namespace

Quat quatFromEuler(Vec3 d) {
    // Yaw * pitch * roll, multiplied out: every animated limb turns through this each frame, and
    // the general products spend most of their work on zeros.
    const Vec3 half = glm::radians(d) * 0.5f;
    float cx, sx, cy, sy, cz, sz;
    cosSin(half.x, cx, sx);
    cosSin(half.y, cy, sy);
    cosSin(half.z, cz, sz);
    const float w = cy * cx, x = cy * sx, y = sy * cx, z = -(sy * sx);  // yaw * pitch
    return Quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
}

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Vec3 eulerFromQuat(Quat q) {
    // Inverse of Y * X * Z. Column-major: m[col][row]; forward is column 2, up 1, right 0.
    const Mat4 m = glm::mat4_cast(glm::normalize(q));
    const float cosX = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    const float x = std::atan2(-m[2][1], cosX);
    // Straight up or down, yaw and roll turn about one axis: all of it goes to yaw.
    const float y = cosX > 1e-6f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    // Roll from what is left once yaw is undone, so the three always rebuild the rotation,
    // also close to the poles where yaw alone is poorly defined.
    const float cy = std::cos(y), sy = std::sin(y);
    const float z = std::atan2(m[1][2] * sy - m[1][0] * cy, m[0][0] * cy - m[0][2] * sy);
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
