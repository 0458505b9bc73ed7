#pragma once
// The transforms of a scene's objects, local and world, side by side by slot in the order the
// objects were made (a loaded scene is made depth first, parents before children). Passes over
// many objects, moves and the refreshes they cause walk this compact memory instead of touching
// each object. Each object holds its slot for life; entries never move, so references to them
// stay valid while the scene grows.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

using TransformSlot = std::uint32_t;
inline constexpr TransformSlot kNoSlot = ~TransformSlot(0);

// A line each: a move reads and writes its entry in one cache line.
struct alignas(64) LocalTransform {
    Vec3 position{0};
    TransformSlot parent = kNoSlot;
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    // The children, linked through their own entries: marking a subtree stale reads nothing else.
    TransformSlot firstChild = kNoSlot;
    TransformSlot nextSibling = kNoSlot;
};

// Stale here means stale in the whole subtree, so marking stops at an entry already stale and
// moving a parent of many children stays cheap. The matrix is made only when asked for: many
// readers want just the position and rotation. Grouping objects often sit at the origin, and
// `identity` lets their children skip the arithmetic. Two entries fill a cache line exactly, so a
// reader of the position and rotation touches one line.
struct alignas(32) WorldTransform {
    Vec3 position{0};
    std::uint32_t stale : 1 = true;
    std::uint32_t matrixStale : 1 = true;
    std::uint32_t identity : 1 = false;  // the matrix and the rotation are the identity
    // A child was brought up to date since this entry last went stale; if not, every child is
    // stale still and a move need not visit them (a car's wheels and lamps go unread headless).
    std::uint32_t childFresh : 1 = false;
    // Changes whenever the world transform does, wrapping at 2^28: a reader would have to miss
    // that many changes of one object to be fooled.
    std::uint32_t version : 28 = 0;
    Quat rotation{1, 0, 0, 0};
};
static_assert(sizeof(WorldTransform) == 32);

class Transforms {
public:
    Transforms() = default;
    Transforms(const Transforms&) = delete;
    Transforms& operator=(const Transforms&) = delete;

    // A new root entry at the origin.
    TransformSlot add();
    // Slots run from 0 to size() - 1, destroyed objects' included.
    std::size_t size() const { return size_; }

    const LocalTransform& local(TransformSlot slot) const { return chunk(slot).locals[slot % kChunk]; }
    // Each change marks the subtree below the entry stale, and the entry itself unless its parent
    // adds nothing to it (see `changed`).
    void setLocal(TransformSlot slot, Vec3 position, Quat rotation, Vec3 scale);
    void setLocalPosition(TransformSlot slot, Vec3 position);
    void setLocalRotation(TransformSlot slot, Quat rotation);
    void setParent(TransformSlot slot, TransformSlot parent);
    // World values, turned into local ones through the parent's kept inverse.
    void setPosition(TransformSlot slot, Vec3 position);
    void setRotation(TransformSlot slot, Quat rotation);
    void setPositionAndRotation(TransformSlot slot, Vec3 position, Quat rotation);

    // Fresh world values, brought up to date first when stale.
    const WorldTransform& world(TransformSlot slot) const {
        const WorldTransform& w = entry(slot);
        if (w.stale) refreshWorld(slot);
        return w;
    }
    Vec3 position(TransformSlot slot) const { return world(slot).position; }
    Quat rotation(TransformSlot slot) const { return world(slot).rotation; }
    std::uint32_t version(TransformSlot slot) const { return world(slot).version; }
    const Mat4& worldMatrix(TransformSlot slot) const {
        if (world(slot).matrixStale) refreshMatrix(slot);
        return chunk(slot).matrices[slot % kChunk];
    }
    bool isIdentity(TransformSlot slot) const { return withMatrix(slot).identity; }
    // The fresh world entry with its matrix made too, for readers of `identity`.
    const WorldTransform& withMatrix(TransformSlot slot) const {
        const WorldTransform& w = world(slot);
        if (w.matrixStale) refreshMatrix(slot);
        return w;
    }
    // A world point in the entry's own space.
    Vec3 inverseTransformPoint(TransformSlot slot, Vec3 point) const;

private:
    // Big enough that a pass rarely changes chunk, small enough that an empty scene costs little.
    static constexpr std::size_t kChunk = 512;
    // Aligned so that every matrix and entry starts a cache line (or half of one).
    struct alignas(64) Chunk {
        WorldTransform worlds[kChunk];
        LocalTransform locals[kChunk];
        Mat4 matrices[kChunk];
        // Made when a world value is turned into a local one below the entry, kept per version.
        Mat4 inverses[kChunk];
        std::uint32_t inverseVersions[kChunk]{};
    };
    Chunk& chunk(TransformSlot slot) const { return *chunks_[slot / kChunk]; }
    WorldTransform& entry(TransformSlot slot) const { return chunk(slot).worlds[slot % kChunk]; }
    LocalTransform& localEntry(TransformSlot slot) const { return chunk(slot).locals[slot % kChunk]; }
    // A root, or a child of an entry at the origin: its world values are its local ones.
    bool parentAddsNothing(const LocalTransform& l) const;
    void refreshWorld(TransformSlot slot) const;
    void refreshMatrix(TransformSlot slot) const;
    void changed(TransformSlot slot);
    void changed(TransformSlot slot, bool parentAddsNothing);
    void markStale(TransformSlot slot);
    void markChildrenStale(WorldTransform& w, TransformSlot slot);

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace eng
