/*
 * Runs the life of objects and components: creation, activation, start, frame calls, destruction
 * and lookup. Activated objects arrive as a batch, get onCreate and then onEnable, and their
 * components queue for runPendingStarts, which calls onStart and sets runs_, the flag callEach
 * tests. Destroyed objects are detached but stay in memory, while endOfFrame drops their
 * components from the call lists. byType_ keeps, per type, one list in scene order and one of
 * active components, each sorted again only when stale.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace eng {

Scene::Scene(Services& services, std::string name)
    : services_(&services), engine_(&services.get<Engine>()), name_(std::move(name)) {}

// Shutting down here lets onDisable and onDestroy run while the scene's members still exist.
Scene::~Scene() { shutdown(); }

const TypeRegistry& Scene::types() const { return services_->get<const TypeRegistry>(); }

// Links the object without waking it: it is not born and counts as inactive, so no callback runs
// until bringToLife or goLive reaches it.
Object& Scene::createInertObject(const std::string& name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, name));
    Object& o = *objects_.back();
    hierarchyChanged();
    o.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&o);
        transforms_.setParent(o.slot_, parent->slot_);
    } else {
        roots_.push_back(&o);
    }
    return o;
}

Object& Scene::createObject(const std::string& name, Object* parent) {
    Object& o = createInertObject(name, parent);
    // Under a parent that is not born yet, the object waits and comes to life with that parent.
    if (live_ && (!parent || parent->born_)) bringToLife(o);
    return o;
}

void Scene::bringToLife(Object& root) {
    std::vector<Object*> active;
    const bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    // The whole subtree is marked before any callback, so a callback that switches another of
    // these objects takes full effect.
    visitFrom(root, [&](Object& o) { o.born_ = true; });
    root.setActiveInHierarchy(parentActive, active);
    objectsActivated(active);
}

void Scene::goLive() {
    live_ = true;
    std::vector<Object*> active;
    for (Object* r : roots_) {
        visitFrom(*r, [&](Object& o) { o.born_ = true; });
        r->setActiveInHierarchy(true, active);
    }
    // One batch for all roots: each active object in the scene has had its onCreate calls before
    // the first onEnable.
    objectsActivated(active);
}

void Scene::createComponent(Component& c) {
    if (c.created_ || c.destroyed_) return;
    // Set before the call, so an onCreate that leads back here does not run twice.
    c.created_ = true;
    guardedCall(c, "onCreate", [&] { c.onCreate(); });
}

void Scene::enableComponent(Component& c) {
    // Checked for each component, since an earlier callback of the same batch may have disabled or
    // destroyed it.
    if (!c.created_ || c.destroyed_ || !c.enabled_ || !c.object_->activeInHierarchy_) return;
    // Listed before the hook, so an onEnable that leads to componentDisabled takes it out again.
    listActive(c);
    guardedCall(c, "onEnable", [&] { c.onEnable(); });
    queueStart(c);
}

// Keeps list.active[c.activeSlot_] == &c, which unlistActive relies on to find the entry without a
// search.
void Scene::listActive(Component& c) {
    if (c.activeSlot_ != Component::kNotListed) return;
    TypeList& list = byType_[c.typeKey_];
    c.activeSlot_ = std::uint32_t(list.active.size());
    list.active.push_back(&c);
    list.activeInOrder = false;
}

// Swapped with the last, so taking one out costs the same however long the list is.
void Scene::unlistActive(Component& c) {
    if (c.activeSlot_ == Component::kNotListed) return;
    TypeList& list = byType_[c.typeKey_];
    std::vector<Component*>& active = list.active;
    Component* last = active.back();
    // With A, B, C in slots 0, 1, 2, taking out A moves C to slot 0. If c is itself the last,
    // these lines write it onto itself, so kNotListed has to be set after them.
    active[c.activeSlot_] = last;
    last->activeSlot_ = c.activeSlot_;
    active.pop_back();
    c.activeSlot_ = Component::kNotListed;
    list.activeInOrder = false;
}

// Sorted again only after the list changed; the keys sit in the components, so no object is read.
void Scene::sortActive(TypeList& list) {
    std::sort(list.active.begin(), list.active.end(),
              [](const Component* a, const Component* b) { return a->transformSlot_ < b->transformSlot_; });
    // The sort moved entries, so their slots are written anew.
    for (std::size_t i = 0; i < list.active.size(); ++i) list.active[i]->activeSlot_ = std::uint32_t(i);
    list.activeInOrder = true;
}

// However often a component is switched off and on before its start, it is queued once at a time,
// and never after it has started.
void Scene::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

// The loops go by index and test the size each time because a hook may add components. An object
// that a hook deactivates gets no further calls.
void Scene::objectsActivated(const std::vector<Object*>& objects) {
    // Every creation call of the batch runs before any activation call.
    for (Object* o : objects)
        for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i)
            createComponent(*o->components_[i]);
    for (Object* o : objects)
        for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i)
            enableComponent(*o->components_[i]);
}

void Scene::objectsDeactivated(const std::vector<Object*>& objects) {
    for (Object* o : objects)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Done for disabled components too, and before onDisable, so the hook finds the
            // component unlisted and its routines stopped.
            unlistActive(c);
            scheduler_.stopAll(&c);
            if (c.created_ && c.enabled_ && !c.destroyed_) guardedCall(c, "onDisable", [&] { c.onDisable(); });
        }
}

void Scene::componentEnabled(Component& c) {
    if (!c.created_) createComponent(c);
    enableComponent(c);
}

// Routines are not stopped here, unlike in objectsDeactivated.
void Scene::componentDisabled(Component& c) {
    unlistActive(c);
    if (c.created_) guardedCall(c, "onDisable", [&] { c.onDisable(); });
}

void Scene::componentAdded(Component& c) {
    TypeList& list = byType_[c.typeKey_];
    list.items.push_back(&c);
    // Marks the list unsorted for inSceneOrder, even when the numbering of objects is still good.
    list.sortedAt = 0;
    const std::uint32_t f = c.type().callbacks;
    if (f & kCallsUpdate) updaters_.push_back(&c);
    if (f & kCallsLateUpdate) lateUpdaters_.push_back(&c);
    if (f & kCallsFixedUpdate) fixedUpdaters_.push_back(&c);
    if (f & kCallsGui) guiDrawers_.push_back(&c);
    // On an object that is inactive or not born, the component is only listed; objectsActivated
    // creates it later.
    if (c.object_->born_ && c.object_->activeInHierarchy_) {
        createComponent(c);
        enableComponent(c);
    }
}

// Expects object.parent_ to be the new parent already. Keeps roots_ equal to the objects without a
// parent; a new root goes last.
void Scene::parentChanged(Object& object, Object* oldParent) {
    hierarchyChanged();
    if (!oldParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    if (!object.parent_) roots_.push_back(&object);
}

void Scene::takeMoved(std::vector<Object*>& into) {
    into.clear();
    // The caller's emptied vector becomes the next moved_, so both keep their capacity from frame
    // to frame.
    into.swap(moved_);
    for (Object* o : into) o->moveQueued_ = false;
}

void Scene::runPendingStarts() {
    // The size is read each time, so a start queued by an onStart runs in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component& c = *pendingStart_[i];
        c.startQueued_ = false;
        // A component switched off since it was queued is dropped; its next enabling queues it
        // again, as startQueued_ is already cleared.
        if (c.started_ || !c.isActiveAndEnabled()) continue;
        c.started_ = true;
        c.runs_ = true;
        guardedCall(c, "onStart", [&] { c.onStart(); });
    }
    pendingStart_.clear();
}

template <class Fn>
void Scene::callEach(std::vector<Component*>& list, const char* hook, Fn fn) {
    // Components added during the pass wait for the next frame, after their set-up.
    const std::size_t n = list.size();
    // By index, since a hook may grow the list. Destroyed components have runs_ false and are
    // erased in endOfFrame, so positions hold during the pass.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->runs_) guardedCall(*c, hook, [&] { fn(*c); });
    }
}

void Scene::fixedUpdate() {
    callEach(fixedUpdaters_, "fixedUpdate", [](Component& c) { c.fixedUpdate(); });
}

void Scene::update() {
    callEach(updaters_, "update", [](Component& c) { c.update(); });
}

void Scene::lateUpdate() {
    callEach(lateUpdaters_, "lateUpdate", [](Component& c) { c.lateUpdate(); });
}

void Scene::gui(Gui& g) {
    callEach(guiDrawers_, "onGui", [&g](Component& c) { c.onGui(g); });
}

void Scene::destroy(Object& object) {
    // An object can be queued twice in a frame; destroyNow returns at once for the second entry.
    if (!object.destroyed_) pendingDestroy_.push_back(&object);
}

void Scene::destroyNow(Object& object) {
    if (object.destroyed_) return;
    std::vector<Object*> subtree;
    // Collected before any hook runs, as hooks may change the hierarchy. The subtree then gets its
    // onDisable calls first, its onDestroy calls after.
    visitFrom(object, [&](Object& o) { subtree.push_back(&o); });
    if (object.activeInHierarchy_) {
        std::vector<Object*> changed;
        object.setActiveInHierarchy(false, changed);
        objectsDeactivated(changed);
    }
    for (Object* o : subtree) {
        for (auto& c : o->components_) {
            // Stopped again, since an onDisable may have started a routine.
            scheduler_.stopAll(c.get());
            if (c->created_ && !c->destroyed_) guardedCall(*c, "onDestroy", [&] { c->onDestroy(); });
            c->destroyed_ = true;
            c->runs_ = false;
        }
        o->destroyed_ = true;
    }
    // Detached but kept until the scene ends, so references held elsewhere stay safe to read.
    hierarchyChanged();
    if (object.parent_) {
        // Must run while parent_ is set, so the ancestors' watch counts lose this subtree.
        object.leaveParent();
        auto& siblings = object.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        object.parent_ = nullptr;
        transforms_.setParent(object.slot_, kNoSlot);
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    }
}

void Scene::endOfFrame() {
    if (pendingDestroy_.empty()) return;
    // An onDestroy may destroy more: those go at this frame's end too.
    while (!pendingDestroy_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingDestroy_);
        for (Object* o : batch) destroyNow(*o);
    }
    auto gone = [](Component* c) { return c->destroyed_; };
    for (auto* list : {&updaters_, &lateUpdaters_, &fixedUpdaters_, &guiDrawers_})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    for (auto& [type, list] : byType_) list.items.erase(std::remove_if(list.items.begin(), list.items.end(), gone), list.items.end());
}

// Sorts on demand: a change in the hierarchy renumbers the objects, and a new component re-sorts
// its own type alone. The result is the scene's own list, so adding a component of that type while
// walking it is not allowed.
const std::vector<Component*>& Scene::inSceneOrder(TypeKey type) const {
    static const std::vector<Component*> none;
    const auto it = byType_.find(type);
    if (it == byType_.end()) return none;
    TypeList& list = it->second;
    if (orderStale_) numberObjects();
    if (list.sortedAt != orderVersion_) {
        // Stable: the components of one object keep their order.
        std::stable_sort(list.items.begin(), list.items.end(),
                         [](const Component* a, const Component* b) { return a->object_->order_ < b->object_->order_; });
        list.sortedAt = orderVersion_;
    }
    return list.items;
}

void Scene::numberObjects() const {
    std::uint32_t next = 0;
    visit([&](Object& o) { o.order_ = next++; });
    orderStale_ = false;
    // A new version makes each type's list stale without touching it; a list is sorted when next
    // asked for.
    ++orderVersion_;
}

void Scene::shutdown() {
    if (!live_) return;
    // Cleared first, so a second call does nothing and objects made by the hooks below are not
    // brought to life.
    live_ = false;
    // Walks a copy, because destroyNow erases from roots_.
    for (Object* r : std::vector<Object*>(roots_)) destroyNow(*r);
    pendingDestroy_.clear();
}

// Roots may share a name: for "A/B", a first A without a B is passed over and the next A is tried.
Object* Scene::find(const std::string& path) const {
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (Object* r : roots_)
        if (r->name_ == first) {
            if (slash == std::string::npos) return r;
            if (Object* o = r->find(path.substr(slash + 1))) return o;
        }
    return nullptr;
}

Object* Scene::findWithTag(const std::string& tag) const {
    Object* found = nullptr;
    visit([&](Object& o) {
        // The visit runs on after a match, so the test of found keeps the first one.
        if (!found && o.activeInHierarchy_ && o.tag_ == tag) found = &o;
    });
    return found;
}

std::vector<Object*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> all;
    visit([&](Object& o) {
        if (o.activeInHierarchy_ && o.tag_ == tag) all.push_back(&o);
    });
    return all;
}

Component* Scene::findComponent(const TypeInfo& type) const {
    // Destroyed components stay listed until endOfFrame, so they are skipped here. Inactive ones
    // do count.
    for (Component* c : inSceneOrder(type.key))
        if (!c->destroyed_) return c;
    return nullptr;
}

}  // namespace eng
