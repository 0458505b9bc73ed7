#pragma once
// How a frame's draw items become instanced draw calls, kept free of GL so it can be tested.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace eng {

struct DrawBatch {
    MeshId mesh = kNoMesh;
    std::string texture;
    bool blended = false;
    std::uint32_t first = 0, count = 0;  // a range of BatchPlan::order
};

struct BatchPlan {
    std::vector<std::uint32_t> order;  // indices into the draw list, in drawing order
    std::vector<DrawBatch> batches;
};

// Opaque items first, one batch per mesh and texture, each near to far from the eye; then blended
// items (colour alpha < 1) from the farthest to the nearest, where only neighbours sharing mesh
// and texture merge. Items outside the view, or with an unknown or empty mesh, are left out.
BatchPlan planBatches(const std::vector<DrawItem>& draws, const MeshLibrary& meshes, const Mat4& viewProjection,
                      Vec3 eye);

}  // namespace eng
