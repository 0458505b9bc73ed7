#include "engine/platform/RenderBatches.h"

#include <algorithm>
#include <tuple>

namespace eng {
namespace {

bool drawable(const DrawItem& item, const MeshLibrary& meshes) {
    return item.mesh != kNoMesh && item.mesh < meshes.size() && !meshes.get(item.mesh).indices.empty();
}

float distanceSquared(const DrawItem& item, const MeshLibrary& meshes, Vec3 eye) {
    const MeshData& mesh = meshes.get(item.mesh);
    const Vec3 centre = Vec3(item.model * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1));
    const Vec3 d = centre - eye;
    return glm::dot(d, d);
}

void appendBatches(BatchPlan& plan, const std::vector<DrawItem>& draws, std::size_t begin, bool blended) {
    for (std::size_t i = begin; i < plan.order.size(); ++i) {
        const DrawItem& item = draws[plan.order[i]];
        DrawBatch* last = plan.batches.empty() ? nullptr : &plan.batches.back();
        if (last && last->blended == blended && last->mesh == item.mesh && last->texture == item.texture) {
            ++last->count;
            continue;
        }
        plan.batches.push_back({item.mesh, item.texture, blended, std::uint32_t(i), 1});
    }
}

}  // namespace

BatchPlan planBatches(const std::vector<DrawItem>& draws, const MeshLibrary& meshes, Vec3 eye) {
    BatchPlan plan;
    std::vector<std::pair<float, std::uint32_t>> opaque, blended;
    for (std::uint32_t i = 0; i < draws.size(); ++i) {
        if (!drawable(draws[i], meshes)) continue;
        (draws[i].color.a < 1 ? blended : opaque).emplace_back(distanceSquared(draws[i], meshes, eye), i);
    }
    // Near to far within a batch lets the depth test skip shading what is hidden behind.
    std::sort(opaque.begin(), opaque.end(), [&](const auto& a, const auto& b) {
        const DrawItem &x = draws[a.second], &y = draws[b.second];
        return std::tie(x.mesh, x.texture, a.first, a.second) < std::tie(y.mesh, y.texture, b.first, b.second);
    });
    for (const auto& entry : opaque) plan.order.push_back(entry.second);
    appendBatches(plan, draws, 0, false);

    std::sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    const std::size_t firstBlended = plan.order.size();
    for (const auto& entry : blended) plan.order.push_back(entry.second);
    appendBatches(plan, draws, firstBlended, true);
    return plan;
}

}  // namespace eng
