/*
 * Changes an object's place in the hierarchy, its activity and its transform, and finds children
 * and components. Transform values go to the scene's Transforms by slot, after which watched
 * objects at or below this one are queued on the scene's moved_ list. Activity changes are first
 * collected into a list, then handed to the scene, which runs the component callbacks. Each object
 * counts the watches in its whole subtree, so a move skips branches that have none.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/BlockPool.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {

BlockPool& objectPool() {
    static auto* pool = new BlockPool(sizeof(Object), alignof(Object));  // never destroyed, like the objects' memory
    return *pool;
}

}  // namespace

// The size is ignored: a block holds exactly one Object, so a larger derived class would not fit.
void* Object::operator new(std::size_t) { return objectPool().take(); }
void Object::operator delete(void* p) noexcept { objectPool().give(p); }

Object::Object(Scene& scene, std::string name)
    : transforms_(&scene.transforms_), slot_(scene.transforms_.add()), scene_(&scene), name_(std::move(name)) {}
Object::~Object() = default;

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Outside the live scene only the flag changes; Scene::bringToLife and goLive take it into
    // account later.
    if (!born_ || destroyed_) return;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // The scene's list, borrowed: lights switching lamps every few frames allocate nothing.
    std::vector<Object*> changed = std::move(scene_->activationScratch_);
    // A callback below may call setActive again: it finds the scene's list empty and fills its
    // own, so this one stays intact.
    changed.clear();
    setActiveInHierarchy(parentActive && active, changed);
    if (!changed.empty()) {
        if (active)
            scene_->objectsActivated(changed);
        else
            scene_->objectsDeactivated(changed);
    }
    scene_->activationScratch_ = std::move(changed);
}

// Stops where the state stays the same, since nothing below can change then. Switching on P with
// children A (on) and B (off) reports P and A; B and its subtree stay off. Parents are reported
// before their children.
void Object::setActiveInHierarchy(bool active, std::vector<Object*>& changed) {
    const bool now = active && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& c : components_) c->refreshRuns();
    changed.push_back(this);
    for (Object* c : children_) c->setActiveInHierarchy(now, changed);
}

void Object::setParent(Object* parent, bool keepWorldTransform) {
    if (parent == parent_ || parent == this) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before the transform gets its new parent. Only position and rotation are restored
    // later, so a parent of another scale can change the world size.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    Object* old = parent_;
    if (old) {
        old->children_.erase(std::find(old->children_.begin(), old->children_.end(), this));
        // Needs parent_ to be the old parent still, as joinParentWatches needs it to be the new
        // one.
        leaveParent();
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        joinParentWatches();
    }
    scene_->parentChanged(*this, old);
    transforms_->setParent(slot_, parent ? parent->slot_ : kNoSlot);
    queueWatchedMoves();
    if (keepWorldTransform) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    if (!born_ || destroyed_) return;
    std::vector<Object*> changed;
    setActiveInHierarchy(parent ? parent->activeInHierarchy_ : true, changed);
    if (changed.empty()) return;
    // The changed objects all took this object's new state, so one flag picks the callback for the
    // list.
    if (activeInHierarchy_)
        scene_->objectsActivated(changed);
    else
        scene_->objectsDeactivated(changed);
}

Object* Object::child(const std::string& name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Walks the path part by part: ".." climbs, "." and empty parts stay, so "A//B" equals "A/B" and
// an empty path gives this object. Climbing above a root gives null.
Object* Object::find(const std::string& relativePath) const {
    const Object* at = this;
    std::size_t start = 0;
    while (at && start <= relativePath.size()) {
        std::size_t end = relativePath.find('/', start);
        if (end == std::string::npos) end = relativePath.size();
        const std::string part = relativePath.substr(start, end - start);
        if (part == "..")
            at = at->parent_;
        else if (!part.empty() && part != ".")
            at = at->child(part);
        // For "A/B" start goes 0, 2, 4; 4 is past the size of 3 and ends the walk.
        start = end + 1;
    }
    return const_cast<Object*>(at);
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

// moveQueued_ keeps an object from being queued twice before Scene::takeMoved clears it.
void Object::queueWatchedSubtree() {
    if (watchers_ && !moveQueued_) {
        moveQueued_ = true;
        scene_->moved_.push_back(this);
    }
    for (Object* c : watchedChildren_) c->queueWatchedMoves();
}

// A parent's watched list changes only when a count leaves or reaches zero. The first watch on a
// grandchild takes each count from 0 to 1 and links every level; a second one, 1 to 2, touches
// counts alone.
void Object::addWatchedBelow(int delta) {
    for (Object* o = this; o; o = o->parent_) {
        const bool was = o->watchedBelow_ > 0;
        o->watchedBelow_ += delta;
        if (o->parent_ && was != (o->watchedBelow_ > 0)) o->parent_->setWatchedChild(*o, !was);
    }
}

// This object keeps its own count; the ancestors lose it.
void Object::leaveParent() {
    if (watchedBelow_ == 0) return;
    parent_->setWatchedChild(*this, false);
    parent_->addWatchedBelow(-watchedBelow_);
}

void Object::joinParentWatches() {
    if (watchedBelow_ == 0) return;
    parent_->setWatchedChild(*this, true);
    parent_->addWatchedBelow(watchedBelow_);
}

// A child being removed must be in the list, since the result of find is erased unchecked.
void Object::setWatchedChild(Object& child, bool watched) {
    if (watched)
        watchedChildren_.push_back(&child);
    else
        watchedChildren_.erase(std::find(watchedChildren_.begin(), watchedChildren_.end(), &child));
}

// The watcher carries the list's single link, so it can watch one object at a time and must be
// unlinked before it dies.
void Object::watchMoves(MoveWatcher& watcher) {
    watcher.next_ = watchers_;
    watchers_ = &watcher;
    addWatchedBelow(1);
}

void Object::unwatchMoves(MoveWatcher& watcher) {
    // Walking the links rather than the watchers removes the first one like any other; an unknown
    // watcher leaves the counts alone.
    for (MoveWatcher** at = &watchers_; *at; at = &(*at)->next_)
        if (*at == &watcher) {
            *at = watcher.next_;
            watcher.next_ = nullptr;
            addWatchedBelow(-1);
            return;
        }
}

void Object::setLocal(Vec3 position, Quat rotation, Vec3 scale) {
    transforms_->setLocal(slot_, position, rotation, scale);
    queueWatchedMoves();
}

void Object::setLocalPosition(Vec3 p) {
    transforms_->setLocalPosition(slot_, p);
    queueWatchedMoves();
}

void Object::setLocalRotation(Quat q) {
    // Normalized because rotate feeds its products back in, and rounding would otherwise add up.
    transforms_->setLocalRotation(slot_, glm::normalize(q));
    queueWatchedMoves();
}

void Object::setLocalScale(Vec3 s) { setLocal(localPosition(), localRotation(), s); }

void Object::setPosition(Vec3 p) {
    transforms_->setPosition(slot_, p);
    queueWatchedMoves();
}

void Object::setRotation(Quat q) {
    transforms_->setRotation(slot_, q);
    queueWatchedMoves();
}

void Object::setPositionAndRotation(Vec3 p, Quat q) {
    transforms_->setPositionAndRotation(slot_, p, q);
    queueWatchedMoves();
}

void Object::translate(Vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

// The axis may have any length but zero, as angleAxis normalizes it. Self multiplies on the right
// of the local rotation, World on the left of the world one.
void Object::rotate(Vec3 axis, float degrees, Space space) {
    const Quat r = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation() * r);
    else
        setRotation(r * rotation());
}

void Object::lookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;  // nothing to face: keep the current heading
    setRotation(lookRotation(dir, worldUp));
}

Component* Object::get(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->type_ == &type && !c->destroyed_) return c.get();
    return nullptr;
}

const TypeInfo& Object::registeredType(std::type_index type) const {
    const TypeInfo* t = scene_->types().find(type);
    if (!t) throw std::logic_error(std::string("component type not registered: ") + type.name());
    return *t;
}

Component& Object::add(const TypeInfo& type) {
    components_.push_back(type.create());
    // The component is held by pointer, so the reference survives growth of components_.
    Component& c = *components_.back();
    c.object_ = this;
    c.transformSlot_ = slot_;
    c.type_ = &type;
    c.typeKey_ = type.key;
    // Comes last: on an active object it runs onCreate and onEnable at once, which may use the
    // fields set above.
    scene_->componentAdded(c);
    return c;
}

}  // namespace eng
