/*
 * Local transforms are the truth here, and world position, rotation, matrix and inverse are
 * derived from them on demand. Setters write local values and mark what depends on them stale; a
 * later read refreshes the entry, its ancestors first. Below a stale entry everything is stale,
 * and a clear childFresh means no direct child is fresh, so marking can stop early at both.
 */
#include "engine/core/Transforms.h"

namespace eng {

TransformSlot Transforms::add() {
    // Slots 0 to 511 share the first chunk and slot 512 opens the second; growth moves only the
    // pointers to chunks.
    if (size_ % kChunk == 0) chunks_.push_back(std::make_unique<Chunk>());
    const auto slot = TransformSlot(size_++);
    chunk(slot).matrices[slot % kChunk] = Mat4(1.f);
    return slot;
}

void Transforms::setLocal(TransformSlot slot, Vec3 position, Quat rotation, Vec3 scale) {
    LocalTransform& l = localEntry(slot);
    l.position = position;
    l.rotation = rotation;
    l.scale = scale;
    changed(slot);
}

void Transforms::setLocalPosition(TransformSlot slot, Vec3 position) {
    localEntry(slot).position = position;
    changed(slot);
}

void Transforms::setLocalRotation(TransformSlot slot, Quat rotation) {
    localEntry(slot).rotation = rotation;
    changed(slot);
}

void Transforms::setPosition(TransformSlot slot, Vec3 position) {
    LocalTransform& l = localEntry(slot);
    const bool plain = parentAddsNothing(l);
    WorldTransform& w = entry(slot);
    if (plain && !w.stale) {
        // The commonest move, a car's or a walker's each frame: the kept rotation is already the
        // local one, so only the position is written.
        l.position = position;
        w.position = position;
        ++w.version;
        w.matrixStale = true;
        markChildrenStale(w, slot);
        return;
    }
    // Under an unrotated root parent at (10, 0, 0) with scale 2, world (12, 0, 0) becomes local
    // (1, 0, 0).
    l.position = plain ? position : inverseTransformPoint(l.parent, position);
    changed(slot, plain);
}

void Transforms::setRotation(TransformSlot slot, Quat rotation) {
    LocalTransform& l = localEntry(slot);
    const bool plain = parentAddsNothing(l);
    // The parent's turn is undone first: under a parent turned 90 degrees about y, a world turn of
    // 120 about y is kept as 30. Normalizing stops rounding from building up in the length.
    l.rotation = glm::normalize(plain ? rotation : glm::inverse(world(l.parent).rotation) * rotation);
    changed(slot, plain);
}

void Transforms::setPositionAndRotation(TransformSlot slot, Vec3 position, Quat rotation) {
    LocalTransform& l = localEntry(slot);
    const bool plain = parentAddsNothing(l);
    l.position = plain ? position : inverseTransformPoint(l.parent, position);
    l.rotation = glm::normalize(plain ? rotation : glm::inverse(world(l.parent).rotation) * rotation);
    changed(slot, plain);
}

Vec3 Transforms::inverseTransformPoint(TransformSlot slot, Vec3 point) const {
    const WorldTransform& w = withMatrix(slot);
    if (w.identity) return point;
    Chunk& c = chunk(slot);
    const std::size_t i = slot % kChunk;
    // Children moved under one unchanged parent share a single inversion. Kept versions start at 0
    // and the refresh above has already raised the entry's own, so a new entry's inverse is made
    // before its first use.
    if (c.inverseVersions[i] != std::uint32_t(w.version)) {
        c.inverses[i] = glm::inverse(c.matrices[i]);
        c.inverseVersions[i] = w.version;
    }
    return Vec3(c.inverses[i] * Vec4(point, 1.f));
}

bool Transforms::parentAddsNothing(const LocalTransform& l) const {
    return l.parent == kNoSlot || isIdentity(l.parent);
}

void Transforms::setParent(TransformSlot slot, TransformSlot parent) {
    LocalTransform& l = localEntry(slot);
    if (l.parent != kNoSlot) {
        // Points at the link that leads to the slot, be it the parent's firstChild or a sibling's
        // nextSibling, so unlinking is one write either way.
        TransformSlot* at = &localEntry(l.parent).firstChild;
        while (*at != slot) at = &localEntry(*at).nextSibling;
        *at = l.nextSibling;
    }
    l.parent = parent;
    l.nextSibling = kNoSlot;
    if (parent != kNoSlot) {
        l.nextSibling = localEntry(parent).firstChild;
        localEntry(parent).firstChild = slot;
    }
    markStale(slot);
}

// Below a root or a parent at the origin the world values are the local ones: the entry takes
// them at once, exactly as a refresh would, and a mover reading itself next step finds it fresh.
void Transforms::changed(TransformSlot slot) { changed(slot, parentAddsNothing(localEntry(slot))); }

void Transforms::changed(TransformSlot slot, bool parentAddsNothing) {
    WorldTransform& w = entry(slot);
    if (w.stale || !parentAddsNothing) {
        markStale(slot);
        return;
    }
    const LocalTransform& l = localEntry(slot);
    w.position = l.position;
    w.rotation = l.rotation;
    ++w.version;
    w.matrixStale = true;
    markChildrenStale(w, slot);
}

void Transforms::markStale(TransformSlot slot) {
    WorldTransform& w = entry(slot);
    if (w.stale) return;  // and so is everything below
    w.stale = true;
    w.matrixStale = true;
    markChildrenStale(w, slot);
}

void Transforms::markChildrenStale(WorldTransform& w, TransformSlot slot) {
    if (!w.childFresh) return;
    w.childFresh = false;
    for (TransformSlot c = localEntry(slot).firstChild; c != kNoSlot; c = localEntry(c).nextSibling) markStale(c);
}

void Transforms::refreshWorld(TransformSlot slot) const {
    const LocalTransform& l = localEntry(slot);
    WorldTransform& w = entry(slot);
    w.position = l.position;
    w.rotation = l.rotation;
    if (l.parent != kNoSlot) {
        const WorldTransform& p = withMatrix(l.parent);
        if (!p.identity) {
            w.position = Vec3(chunk(l.parent).matrices[l.parent % kChunk] * Vec4(l.position, 1.f));
            w.rotation = p.rotation * l.rotation;
        }
        // Set below an identity parent too: without it a later move of the parent would skip this
        // child and leave it looking fresh.
        entry(l.parent).childFresh = true;
    }
    ++w.version;
    w.stale = false;
}

// Needs the entry's world rotation fresh, which callers ensure through world(). Matrix and
// rotation must both be the identity, as the matrix alone can mislead: a half turn about z with
// scale (-1, -1, 1) gives the identity matrix, yet children must still inherit the turn.
void Transforms::refreshMatrix(TransformSlot slot) const {
    const LocalTransform& l = localEntry(slot);
    Mat4 m = glm::mat4_cast(l.rotation);
    m[0] *= l.scale.x;
    m[1] *= l.scale.y;
    m[2] *= l.scale.z;
    m[3] = Vec4(l.position, 1.f);
    if (l.parent != kNoSlot && !withMatrix(l.parent).identity) m = chunk(l.parent).matrices[l.parent % kChunk] * m;
    WorldTransform& w = entry(slot);
    chunk(slot).matrices[slot % kChunk] = m;
    // The rotation first: it rules out most entries in four compares instead of sixteen.
    w.identity = w.rotation == Quat(1, 0, 0, 0) && m == Mat4(1.f);
    w.matrixStale = false;
}

}  // namespace eng
