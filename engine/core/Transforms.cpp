#include "engine/core/Transforms.h"

namespace eng {

TransformSlot Transforms::add() {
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
    markStale(slot);
}

void Transforms::setLocalPosition(TransformSlot slot, Vec3 position) {
    localEntry(slot).position = position;
    markStale(slot);
}

void Transforms::setParent(TransformSlot slot, TransformSlot parent) {
    LocalTransform& l = localEntry(slot);
    if (l.parent != kNoSlot) {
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

void Transforms::markStale(TransformSlot slot) {
    WorldTransform& w = world(slot);
    if (w.stale) return;  // and so is everything below
    w.stale = true;
    w.matrixStale = true;
    if (!w.childFresh) return;
    w.childFresh = false;
    for (TransformSlot c = localEntry(slot).firstChild; c != kNoSlot; c = localEntry(c).nextSibling) markStale(c);
}

void Transforms::refreshWorld(TransformSlot slot) const {
    const LocalTransform& l = localEntry(slot);
    WorldTransform& w = world(slot);
    w.position = l.position;
    w.rotation = l.rotation;
    if (l.parent != kNoSlot) {
        const WorldTransform& p = withMatrix(l.parent);
        if (!p.identity) {
            w.position = Vec3(chunk(l.parent).matrices[l.parent % kChunk] * Vec4(l.position, 1.f));
            w.rotation = p.rotation * l.rotation;
        }
        world(l.parent).childFresh = true;
    }
    ++w.version;
    w.stale = false;
}

void Transforms::refreshMatrix(TransformSlot slot) const {
    const LocalTransform& l = localEntry(slot);
    Mat4 m = glm::mat4_cast(l.rotation);
    m[0] *= l.scale.x;
    m[1] *= l.scale.y;
    m[2] *= l.scale.z;
    m[3] = Vec4(l.position, 1.f);
    if (l.parent != kNoSlot && !isIdentity(l.parent)) m = worldMatrix(l.parent) * m;
    WorldTransform& w = world(slot);
    chunk(slot).matrices[slot % kChunk] = m;
    w.identity = m == Mat4(1.f) && w.rotation == Quat(1, 0, 0, 0);
    w.matrixStale = false;
}

}  // namespace eng
