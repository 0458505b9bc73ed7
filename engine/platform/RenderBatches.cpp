#include "engine/platform/RenderBatches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <tuple>

namespace eng {
namespace {

// A mesh's bounds in its own units; a negative radius for one that draws nothing.
Sphere localBounds(const MeshData& mesh) {
    if (mesh.indices.empty()) return {Vec3(0), -1};
    return {(mesh.boundsMin + mesh.boundsMax) * 0.5f, glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f};
}

Sphere worldBounds(const Mat4& m, const Sphere& local) {
    if (local.radius < 0) return local;
    const float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    return {Vec3(m * Vec4(local.centre, 1)), local.radius * scale};
}

// Same bits give the same bounds; comparing bits is cheaper than comparing floats one by one.
template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The six clip planes of a view-projection matrix, facing inwards.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
    const Mat4 rows = glm::transpose(m);
    std::array<Vec4, 6> planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                  rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    return planes;
}

bool outside(const std::array<Vec4, 6>& planes, const Sphere& s) {
    return std::any_of(planes.begin(), planes.end(),
                       [&](const Vec4& p) { return glm::dot(Vec3(p), s.centre) + p.w < -s.radius; });
}

// A blended sheet lying flat with its face up, as a wet film on a road.
bool groundOverlay(const DrawItem& item, const MeshData& mesh) {
    constexpr float kFlat = 0.05f;  // of thickness, in its own units
    if (mesh.boundsMax.y - mesh.boundsMin.y > kFlat) return false;
    const Vec3 up = Vec3(item.model[1]);
    return glm::length(up) > 0 && up.y > 0.99f * glm::length(up);
}

// An item in view, with what it batches by and its squared distance from the eye.
struct Entry {
    std::uint64_t batch;  // mesh and texture
    float distance;
    std::uint32_t index;
};

std::uint64_t batchKey(const DrawItem& item) { return std::uint64_t(item.mesh) << 32 | item.texture; }

// Appends the entries in order, a new batch wherever mesh or texture changes.
void appendBatches(BatchPlan& plan, const std::vector<DrawItem>& draws, const std::vector<Entry>& entries, bool blended) {
    const std::size_t begin = plan.order.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        plan.order.push_back(entries[i].index);
        if (i > 0 && entries[i].batch == entries[i - 1].batch) {
            ++plan.batches.back().count;
            continue;
        }
        const DrawItem& item = draws[entries[i].index];
        plan.batches.push_back({item.mesh, item.texture, blended, std::uint32_t(begin + i), 1});
    }
}

}  // namespace

std::vector<Sphere> itemBounds(const std::vector<DrawItem>& draws, const MeshLibrary& meshes) {
    return KeptBounds().update(draws, meshes);
}

const std::vector<Sphere>& KeptBounds::update(const std::vector<DrawItem>& draws, const MeshLibrary& meshes) {
    // Per mesh, not per item (a city has a few hundred meshes for thousands of items), and only
    // for the meshes drawn: asking a mesh for its bounds builds it.
    ++frame_;
    meshBounds_.resize(meshes.size());
    boundsFrame_.resize(meshes.size());
    meshBounds_[kNoMesh] = localBounds(meshes.get(kNoMesh));
    for (const DrawItem& item : draws)
        if (item.mesh < meshes.size() && boundsFrame_[item.mesh] != frame_) {
            boundsFrame_[item.mesh] = frame_;
            meshBounds_[item.mesh] = localBounds(meshes.get(item.mesh));
        }
    const std::size_t kept = std::min(world_.size(), draws.size());
    world_.resize(draws.size());
    sources_.resize(draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const DrawItem& item = draws[i];
        const Sphere& local = item.mesh < meshBounds_.size() ? meshBounds_[item.mesh] : meshBounds_[kNoMesh];
        Source& source = sources_[i];
        if (i < kept && sameBits(source.model, item.model) && sameBits(source.local, local)) continue;
        source = {item.model, local};
        world_[i] = worldBounds(item.model, local);
    }
    return world_;
}

BatchPlan planBatches(const std::vector<DrawItem>& draws, const std::vector<Sphere>& bounds, const MeshLibrary& meshes,
                      const Mat4& viewProjection, Vec3 eye, int viewportHeight) {
    BatchPlan plan;
    const std::array<Vec4, 6> planes = frustumPlanes(viewProjection);
    // Pixels per unit of radius at a depth of one unit: half the viewport over the projection's
    // vertical scale, which is the length of the matrix's second row.
    const Mat4 rows = glm::transpose(viewProjection);
    const float pixelsAtUnitDepth = glm::length(Vec3(rows[1])) * float(viewportHeight) * 0.5f;
    std::vector<Entry> opaque, overlays, blended;
    opaque.reserve(draws.size());  // most items are opaque; growing step by step copied them over and over
    for (std::uint32_t i = 0; i < draws.size(); ++i) {
        const Sphere& sphere = bounds[i];
        if (sphere.radius < 0 || outside(planes, sphere)) continue;
        const float depth = glm::dot(Vec3(rows[3]), sphere.centre) + rows[3].w;
        if (viewportHeight > 0 && depth > sphere.radius && sphere.radius * pixelsAtUnitDepth < kSmallestPixels * depth)
            continue;
        const Vec3 d = sphere.centre - eye;
        const bool translucent = draws[i].color.a < 1;
        auto& list = !translucent ? opaque : groundOverlay(draws[i], meshes.get(draws[i].mesh)) ? overlays : blended;
        list.push_back({batchKey(draws[i]), glm::dot(d, d), i});
    }
    // Near to far within a batch lets the depth test skip shading what is hidden behind.
    std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.batch, a.distance, a.index) < std::tie(b.batch, b.distance, b.index);
    });
    appendBatches(plan, draws, opaque, false);

    // Ground overlays lie under every other blended thing and beside, not over, one another, so
    // they go first and batch like opaque items, far to near.
    std::sort(overlays.begin(), overlays.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.batch, b.distance, a.index) < std::tie(b.batch, a.distance, b.index);
    });
    appendBatches(plan, draws, overlays, true);

    std::sort(blended.begin(), blended.end(), [](const Entry& a, const Entry& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.index < b.index;
    });
    appendBatches(plan, draws, blended, true);
    return plan;
}

BatchPlan planShadowBatches(const std::vector<DrawItem>& draws, const std::vector<Sphere>& bounds,
                            const Mat4& lightViewProjection, float smallestRadius) {
    BatchPlan plan;
    const std::array<Vec4, 6> planes = frustumPlanes(lightViewProjection);
    // Mesh and index in one key: sorting these needs no look back into the draw items.
    std::vector<std::uint64_t> keys;
    for (std::uint32_t i = 0; i < draws.size(); ++i) {
        const Sphere& sphere = bounds[i];
        if (sphere.radius < 0 || draws[i].color.a < 1) continue;
        if (sphere.radius >= smallestRadius && !outside(planes, sphere))
            keys.push_back(std::uint64_t(draws[i].mesh) << 32 | i);
    }
    std::sort(keys.begin(), keys.end());
    plan.order.reserve(keys.size());
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        const auto mesh = MeshId(keys[i] >> 32);
        plan.order.push_back(std::uint32_t(keys[i]));
        if (!plan.batches.empty() && plan.batches.back().mesh == mesh) ++plan.batches.back().count;
        else plan.batches.push_back({mesh, kNoTexture, false, i, 1});
    }
    return plan;
}

std::array<float, kLightsPerItem> lightsTouching(const Sphere& bounds, const std::vector<Vec4>& positionRange) {
    std::array<float, kLightsPerItem> chosen;
    chosen.fill(-1);
    std::array<float, kLightsPerItem> gaps;
    gaps.fill(0);
    int count = 0;
    for (std::size_t i = 0; i < positionRange.size(); ++i) {
        const Vec4& light = positionRange[i];
        const float gap = glm::length(Vec3(light) - bounds.centre) - bounds.radius - light.w;
        if (gap >= 0) continue;
        // Insertion into the few kept so far, nearest first.
        int at = count < kLightsPerItem ? count++ : kLightsPerItem;
        while (at > 0 && gaps[at - 1] > gap) {
            if (at < kLightsPerItem) {
                gaps[at] = gaps[at - 1];
                chosen[at] = chosen[at - 1];
            }
            --at;
        }
        if (at < kLightsPerItem) {
            gaps[at] = gap;
            chosen[at] = float(i);
        }
    }
    return chosen;
}

std::vector<FlareSprite> planFlares(const std::vector<FlareItem>& flares, const Mat4& viewProjection, Vec3 eye,
                                    float fogDensity) {
    std::vector<FlareSprite> sprites;
    for (const FlareItem& flare : flares) {
        const Vec3 color = Vec3(flare.color.r, flare.color.g, flare.color.b) * flare.color.a;
        if (flare.brightness <= 0 || std::max({color.r, color.g, color.b}) <= 0) continue;
        const Vec3 toEye = eye - flare.position;
        const float distance = glm::length(toEye);
        const Vec3 pulled = distance > 0 ? flare.position + toEye * (std::min(kFlarePull, distance * 0.5f) / distance)
                                         : flare.position;
        const Vec4 clip = viewProjection * Vec4(pulled, 1);
        if (clip.w <= 0) continue;
        const Vec3 ndc = Vec3(clip) / clip.w;
        if (std::fabs(ndc.x) > 1 || std::fabs(ndc.y) > 1 || std::fabs(ndc.z) > 1) continue;
        const float fogDepth = fogDensity * distance;
        sprites.push_back({ndc, kFlareRadius * flare.brightness, color * std::exp(-fogDepth * fogDepth)});
    }
    return sprites;
}

}  // namespace eng
