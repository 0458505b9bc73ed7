#pragma once
// How a frame's draw items and flares become instanced draw calls, kept free of GL so it can be
// tested.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace eng {

struct DrawBatch {
    MeshId mesh = kNoMesh;
    TextureId texture = kNoTexture;
    bool blended = false;
    std::uint32_t first = 0, count = 0;  // a range of BatchPlan::order
};

struct Sphere {
    Vec3 centre;
    float radius;
};

// Each item's bounds in the world, worked out once a frame for all its views; a negative radius
// marks an item with an unknown or empty mesh, which no view draws.
std::vector<Sphere> itemBounds(const std::vector<DrawItem>& draws, const MeshLibrary& meshes);

// itemBounds() kept from frame to frame: most of a city stands still, so an item keeps its sphere
// while its model matrix and its mesh's bounds stay as they were.
class KeptBounds {
public:
    const std::vector<Sphere>& update(const std::vector<DrawItem>& draws, const MeshLibrary& meshes);
    const std::vector<Sphere>& spheres() const { return world_; }

private:
    struct Source {
        Mat4 model;
        Sphere local;  // the mesh's own bounds the world sphere was made from
    };
    std::vector<Sphere> meshBounds_, world_;
    std::vector<std::uint64_t> boundsFrame_;  // the update each mesh's bounds were last read in
    std::uint64_t frame_ = 0;
    std::vector<Source> sources_;
};

struct BatchPlan {
    std::vector<std::uint32_t> order;  // indices into the draw list, in drawing order
    std::vector<DrawBatch> batches;
};

// Opaque items first, one batch per mesh and texture, each near to far from the eye; then blended
// sheets lying flat on the ground, batched the same way; then the other blended items (colour
// alpha < 1) from the farthest to the nearest, where only neighbours sharing mesh and texture
// merge. Items outside the view, or with an unknown or empty mesh, are left out; so
// are those whose bounds would cover less than kSmallestPixels of radius in a view viewportHeight
// pixels tall (0 keeps them all): a speck costs a draw call for each kind of mesh.
// bounds are the items' itemBounds().
BatchPlan planBatches(const std::vector<DrawItem>& draws, const std::vector<Sphere>& bounds, const MeshLibrary& meshes,
                      const Mat4& viewProjection, Vec3 eye, int viewportHeight = 0);

inline constexpr float kSmallestPixels = 1.5f;

// The opaque items a sun's shadow map sees, one batch per mesh whatever their texture. Items whose
// bounds have a radius under smallestRadius are left out: their shadow would be a blur of a few
// texels, and each mesh of them would cost a draw call.
BatchPlan planShadowBatches(const std::vector<DrawItem>& draws, const std::vector<Sphere>& bounds,
                            const Mat4& lightViewProjection, float smallestRadius = 0);

// Each drawn item is lit by at most this many point and spot lights, so a fragment pays for the
// few lights near it, not for every light in view.
inline constexpr int kLightsPerItem = 4;

// The lights (position, range) whose reach touches an item's bounds, nearest first; -1 fills
// the rest.
std::array<float, kLightsPerItem> lightsTouching(const Sphere& bounds, const std::vector<Vec4>& positionRange);

struct FlareSprite {
    Vec3 centre{0};   // normalised device coordinates; z is the depth the glow is tested at
    float radius = 0;  // in normalised device units of the viewport's height
    Vec3 color{0};    // added to the picture, fog already applied
};

inline constexpr float kFlareRadius = 0.12f;  // of a brightness 1 flare, in NDC height units
// A flare is depth tested this far in front of its light, so the lamp and the car around it do not
// cut its glow; what stands further in front hides it.
inline constexpr float kFlarePull = 1.0f;

// The flares seen in a view: those behind the eye, beyond its near or far plane, with their centre
// off the screen, or without brightness or colour are left out. Fog (exponential-squared density,
// 0 for none) fades them as it fades the scene.
std::vector<FlareSprite> planFlares(const std::vector<FlareItem>& flares, const Mat4& viewProjection, Vec3 eye,
                                    float fogDensity);

}  // namespace eng
