#pragma once
// Builds low-poly meshes out of simple solids. Every triangle gets its own three vertices and
// its face normal: that gives the faceted look, and because the normal is computed from the
// final winding the two can never disagree. Shapes are described in a local frame, then moved
// by the current transform and painted with the current colour.
#include <cstddef>
#include <vector>

#include "engine/render/Mesh.h"

namespace eng {

class MeshBuilder {
public:
    void setColor(Color color) { color_ = color; }
    // Applies to every shape added afterwards; a mirroring transform keeps faces outward.
    void setTransform(const Mat4& transform);
    void resetTransform() { setTransform(Mat4(1.f)); }
    // Details every face added afterwards with a surface texture layer (0 for none), laid on the
    // face from the axis it faces most, one repeat per `repeat` metres (across, up).
    void setSurface(int layer, Vec2 repeat = Vec2(1)) {
        surface_ = static_cast<float>(layer);
        repeat_ = repeat;
    }
    // Darkens faces that are not facing up where they near the ground (y = 0): walls at their
    // foot, undersides most. A reach of 0 turns it off.
    void setGroundOcclusion(float reach) { occlusionReach_ = reach; }

    // Axis-aligned box around centre. A bevel chamfers the four top edges by that distance.
    void box(Vec3 centre, Vec3 size, float bevel = 0);
    // Box whose top rectangle has its own size and is shifted along Z: cabins, windscreens.
    // base is the centre of the bottom face; sizes are (x, z).
    void taperedBox(Vec3 base, Vec2 bottomSize, Vec2 topSize, float height, float topShiftZ = 0);
    // Rectangular bar from one point to another; thickness is (across, up) of the bar.
    void beam(Vec3 from, Vec3 to, Vec2 thickness);
    // Capped cylinder standing on base; axis gives direction and height.
    void cylinder(Vec3 base, Vec3 axis, float radius, int segments);
    void cone(Vec3 base, Vec3 tip, float radius, int segments);
    void sphere(Vec3 centre, float radius, int segments, int rings);
    // Ring around axis through centre: radius to the tube's middle, tubeRadius of the tube.
    void torus(Vec3 centre, Vec3 axis, float radius, float tubeRadius, int segments, int tubeSegments);
    // Flat rectangle facing +Y; size is (x, z).
    void plane(Vec3 centre, Vec2 size);
    // Corners counter-clockwise as seen from the front.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
    // The same with its own texture rectangle, a to c, instead of the surface's laid one.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC);
    // A simple polygon in the XY plane (concave is fine, either orientation) extruded along Z
    // from -depth / 2 to +depth / 2. Throws std::invalid_argument for a self-crossing outline.
    void extrude(const std::vector<Vec2>& outline, float depth);

    std::size_t triangleCount() const { return mesh_.indices.size() / 3; }
    MeshData build() const;

private:
    using Ring = std::vector<Vec3>;
    // Skins consecutive rings (each counter-clockwise about the direction towards the next)
    // and optionally closes the first and last with a fan.
    void loft(const std::vector<Ring>& rings, bool capFirst, bool capLast);
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 uvA = Vec2(0), Vec2 uvB = Vec2(0), Vec2 uvC = Vec2(0),
                  bool laidUv = true);
    Vec2 laidUv(Vec3 position, Vec3 normal) const;
    Color occluded(Vec3 position, Vec3 normal) const;

    Color color_;
    float surface_ = 0;
    Vec2 repeat_{1};
    float occlusionReach_ = 0;
    Mat4 transform_{1.f};
    bool mirrored_ = false;
    MeshData mesh_;
};

}  // namespace eng
