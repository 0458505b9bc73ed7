#pragma once
// Scene objects: a name, a tag, an active flag, a place in the hierarchy, a transform and
// components. Objects are made and owned by their Scene.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transforms.h"

namespace eng {

class Scene;

enum class Space { Self, World };

// What watches an object's moves (a physics body) links itself into the object, so that whoever
// takes the scene's moved objects reaches their watchers without a lookup.
class MoveWatcher {
public:
    MoveWatcher* nextWatcher() const { return next_; }

protected:
    ~MoveWatcher() = default;

private:
    friend class Object;
    MoveWatcher* next_ = nullptr;
};

// Aligned so that what a move reads and writes sits in the first cache line; the transform itself
// lives in the scene's Transforms.
class alignas(64) Object {
public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    // Objects are kept side by side (see BlockPool): a pass over a scene's objects walks memory
    // in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    void setParent(Object* parent, bool keepWorldTransform = true);
    // A child by relative path ("Lights/SinyalSol"); also finds inactive objects.
    Object* find(const std::string& relativePath) const;
    Object* child(const std::string& name) const;
    std::string path() const;

    // Transform. Local values are relative to the parent; the rest are in world space.
    Vec3 localPosition() const { return local().position; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return local().rotation; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return local().scale; }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation()); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

    // World values come from a cache that a change of this transform, of a parent's or of the
    // parent itself marks stale; reading an unmoved object costs a load.
    Vec3 position() const { return transforms_->position(slot_); }
    void setPosition(Vec3 p);
    Quat rotation() const { return transforms_->rotation(slot_); }
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
    // Both at once: one change of the transform instead of two.
    void setPositionAndRotation(Vec3 p, Quat q);
    const Mat4& worldMatrix() const { return transforms_->worldMatrix(slot_); }
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 transformPoint(Vec3 local) const { return Vec3(worldMatrix() * Vec4(local, 1.f)); }
    Vec3 inverseTransformPoint(Vec3 world) const { return transforms_->inverseTransformPoint(slot_, world); }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void lookAt(Vec3 target, Vec3 worldUp = kUp);
    // Changes whenever this object's world transform does, a parent's move or a new parent
    // included; lets physics skip unmoved bodies.
    std::uint64_t transformVersion() const { return transforms_->version(slot_); }
    // A watched object is queued on its scene (Scene::takeMoved) when it or a parent moves, so
    // that physics looks only at the bodies that moved. Each watch is undone once.
    void watchMoves(MoveWatcher& watcher);
    void unwatchMoves(MoveWatcher& watcher);
    MoveWatcher* firstWatcher() const { return watchers_; }
    // Where this object's transform sits in the scene's Transforms, for life; hot readers read
    // there by slot. Moves go through the object, which tells its watchers.
    TransformSlot transformSlot() const { return slot_; }
    const Transforms& transforms() const { return *transforms_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The component of exactly type T: a type derived from T does not count.
    template <class T>
    T* get() const {
        static_assert(!std::is_abstract_v<T>, "an abstract base is looked up with getDerived");
        for (const auto& c : components_)
            if (c->typeKey_ == typeKey<T>() && !c->destroyed_) return static_cast<T*>(c.get());
        return nullptr;
    }
    // A component of type T or of a type derived from it, for the few lookups of a base class.
    template <class T>
    T* getDerived() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren() const {
        if (T* t = get<T>()) return t;
        for (Object* c : children_)
            if (T* t = c->getInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    Component* get(const TypeInfo& type) const;
    // Adds a component of a registered type; its creation call follows the object's activation.
    Component& add(const TypeInfo& type);
    template <class T>
    T& add() {
        return static_cast<T&>(add(registeredType(typeid(T))));
    }

private:
    friend class Scene;
    const TypeInfo& registeredType(std::type_index type) const;
    // Most moved objects have no watches on or under them: the test is inline.
    void queueWatchedMoves() {
        if (watchedBelow_ > 0) queueWatchedSubtree();
    }
    void queueWatchedSubtree();
    void addWatchedBelow(int delta);
    // This object leaves or joins its parent's lists and watch count; called around a change of
    // parent.
    void leaveParent();
    void joinParentWatches();
    void setWatchedChild(Object& child, bool watched);
    const LocalTransform& local() const { return transforms_->local(slot_); }
    void setLocal(Vec3 position, Quat rotation, Vec3 scale);
    void setActiveInHierarchy(bool active, std::vector<Object*>& changed);

    // Hot first, in one cache line: what a move reads and writes, watched children included.
    Transforms* transforms_;
    TransformSlot slot_;
    int watchedBelow_ = 0;  // watches on this object and every object under it
    Object* parent_ = nullptr;
    MoveWatcher* watchers_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool born_ = false;  // became part of the live scene: activation callbacks may run
    bool moveQueued_ = false;
    bool destroyed_ = false;
    std::uint32_t order_ = 0;  // place in the scene's depth-first order, numbered by the scene
    std::vector<Object*> watchedChildren_;  // children with watches on or under them
    std::vector<Object*> children_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng

