#pragma once
// Math types used across the engine.
// Coordinates: left-handed as seen on screen, +Y up, an object's forward is its local +Z and its
// right is local +X (a yaw of +90 degrees turns forward from +Z to +X).
// Euler angles are in degrees, applied as Z, then X, then Y (yaw last), the usual order for a
// Y-up world: euler (pitch, yaw, roll) = (x, y, z). A positive pitch tips the nose down, a
// positive roll tips the top towards -X. Read back, pitch is in [-90, 90] and the others in
// (-180, 180]; straight up or down, the turn about the vertical is all yaw and roll is 0.
// GLM_FORCE_CTOR_INIT comes from the build for every file, so no file sees glm differently.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

Quat quatFromEuler(Vec3 degrees);
Vec3 eulerFromQuat(Quat q);  // degrees, each in (-180, 180]
// Rotation whose forward (+Z) points along dir with the given up; identity for a zero dir.
Quat lookRotation(Vec3 dir, Vec3 up = kUp);
Quat angleAxis(float degrees, Vec3 axis);

}  // namespace eng
