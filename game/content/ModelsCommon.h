#pragma once
// Shared palette and helpers of the model files; only the model sources include this.
#include <cstdint>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>  // after Math.h, which configures glm

namespace game::models {

inline constexpr float kPi = 3.14159265f;

constexpr eng::Color rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, 1};
}

inline constexpr eng::Color kWhite = rgb(255, 255, 255);
inline constexpr eng::Color kBlack = rgb(18, 18, 20);
inline constexpr eng::Color kRubber = rgb(28, 28, 30);
inline constexpr eng::Color kTrim = rgb(45, 47, 52);  // bumpers, grilles, sills
inline constexpr eng::Color kChrome = rgb(190, 195, 200);
inline constexpr eng::Color kGlass = rgb(150, 180, 200);
inline constexpr eng::Color kWindow = rgb(70, 95, 125);  // building windows by day
inline constexpr eng::Color kInterior = rgb(48, 50, 56);
inline constexpr eng::Color kPoliceBlue = rgb(22, 42, 110);
inline constexpr eng::Color kPoliceLightBlue = rgb(70, 150, 220);
inline constexpr eng::Color kTaxiYellow = rgb(250, 200, 20);
inline constexpr eng::Color kLampRed = rgb(230, 30, 30);
inline constexpr eng::Color kLampBlue = rgb(30, 80, 240);
inline constexpr eng::Color kLampAmber = rgb(255, 150, 20);
inline constexpr eng::Color kLampWhite = rgb(245, 245, 235);
inline constexpr eng::Color kMetal = rgb(110, 115, 120);
inline constexpr eng::Color kAsphalt = rgb(60, 62, 66);
inline constexpr eng::Color kPaving = rgb(165, 160, 150);
inline constexpr eng::Color kKerb = rgb(195, 192, 185);
inline constexpr eng::Color kMarking = rgb(235, 235, 230);

inline void addMesh(eng::MeshLibrary& library, const std::string& name, const eng::MeshBuilder& builder) {
    library.add(name, builder.build());
}

// For the costly meshes: `shape(builder)` runs when the mesh is first drawn or collided with, so a
// start that never shows it (headless, another scene) never builds it.
template <class Shape>
void addMeshWhenUsed(eng::MeshLibrary& library, const std::string& name, Shape shape) {
    library.addMaker(name, [shape] {
        eng::MeshBuilder b;
        shape(b);
        return b.build();
    });
}

// Moved to `position` and turned about the vertical by `yawDegrees`.
inline eng::Mat4 placed(eng::Vec3 position, float yawDegrees) {
    return glm::translate(eng::Mat4(1.f), position) * glm::mat4_cast(eng::angleAxis(yawDegrees, eng::kUp));
}

// Moved to `position` and tipped about X by `pitchDegrees`: positive tips +Z down.
inline eng::Mat4 tilted(eng::Vec3 position, float pitchDegrees) {
    return glm::translate(eng::Mat4(1.f), position) * glm::mat4_cast(eng::angleAxis(pitchDegrees, eng::kRight));
}

// A striped awning: `count` boards of `board` size side by side across X, `color` then white,
// centred on `hinge` and sloping down towards +Z by `slopeDegrees`.
inline void awning(eng::MeshBuilder& b, eng::Vec3 hinge, float slopeDegrees, int count, eng::Vec3 board,
                   eng::Color color) {
    b.setTransform(tilted(hinge, slopeDegrees));
    const float first = -0.5f * static_cast<float>(count - 1) * board.x;
    for (int i = 0; i < count; ++i) {
        b.setColor(i % 2 ? kWhite : color);
        b.box({first + board.x * static_cast<float>(i), 0, 0}, board);
    }
    b.resetTransform();
}

// Numbers that are the same on every build, so the scattered parts of a model never move.
struct Random {
    std::uint32_t seed;
    float next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.f;
    }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// A pane seen from both sides, such as glass looked through from inside a cabin.
inline void pane(eng::MeshBuilder& b, eng::Vec3 p, eng::Vec3 q, eng::Vec3 r, eng::Vec3 s) {
    b.quad(p, q, r, s);
    // The inner face sits a few millimetres in, so the two never fight where both get drawn.
    const eng::Vec3 in = -0.004f * glm::normalize(glm::cross(q - p, s - p));
    b.quad(p + in, s + in, r + in, q + in);
}

void registerVehicles(eng::MeshLibrary& library);
void registerWheelsAndSpoilers(eng::MeshLibrary& library);
void registerStickers(eng::MeshLibrary& library);
void registerCity(eng::MeshLibrary& library);
void registerPeople(eng::MeshLibrary& library);
void registerGarage(eng::MeshLibrary& library);
void registerMissionMap(eng::MeshLibrary& library);
void registerStreet(eng::MeshLibrary& library);

}  // namespace game::models
