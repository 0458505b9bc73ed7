#pragma once
// The spaces a frame is drawn from, for skipping work nobody would see: the main view, each
// mirror, and each of the sun's shadow cascades while the sun casts shadows.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace eng {

class Scene;

inline constexpr float kInsetFarPlane = 150;  // metres a mirror sees at most

// World to clip space of a camera (GL conventions: the eye looks down -Z).
Mat4 viewProjection(const CameraView& camera, float aspect);

class ViewVolumes {
public:
    // The views the renderer draws this scene from. aspect is the main view's width over its
    // height; a wider one than the window's only sees more.
    void collect(Scene& scene, float aspect);
    void add(const Mat4& viewProjection);
    void clear() { volumes_.clear(); }
    // Whether a sphere reaches into any of the views.
    bool sees(Vec3 centre, float radius) const;

private:
    using Planes = std::array<Vec4, 6>;  // xyz inward normal, w offset: inside where dot >= 0
    std::vector<Planes> volumes_;
};

}  // namespace eng
