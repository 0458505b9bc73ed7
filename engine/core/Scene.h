#pragma once
// A loaded scene: its objects, the per-frame lists of their components and its routines.
#include <memory>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Services.h"
#include "engine/core/Transforms.h"

namespace eng {

class Engine;
class TypeRegistry;
struct Material;

// The scene's look: sky, ambient light and fog.
struct RenderSettings {
    Material* sky = nullptr;  // its "_Exposure" float scales the sky's brightness
    Color skyTop{0.35f, 0.55f, 0.85f, 1};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    Color ambient{0.45f, 0.45f, 0.5f, 1};
    Vec3 sunDirection{-0.4f, -1.f, -0.3f};
    Color sunColor{1, 0.96f, 0.9f, 1};
    float sunIntensity = 1;
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogDensity = 0.01f;
};

class Scene {
public:
    // `services` must hold the Engine and the TypeRegistry.
    Scene(Services& services, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    Services& services() const { return *services_; }
    const TypeRegistry& types() const;
    const std::string& name() const { return name_; }
    RenderSettings& render() { return render_; }
    Scheduler& scheduler() { return scheduler_; }
    // Every object's transform, by Object::transformSlot().
    const Transforms& transforms() const { return transforms_; }

    // An object that takes part at once when the scene is live.
    Object& createObject(const std::string& name, Object* parent = nullptr);
    // An object that stays inert (no callbacks) until bringToLife is called on its root; the
    // loader builds whole trees this way so that references resolve before anything runs.
    Object& createInertObject(const std::string& name, Object* parent);
    void bringToLife(Object& root);
    // Removes the object and its children at the end of the frame.
    void destroy(Object& object);

    const std::vector<Object*>& roots() const { return roots_; }
    // By path from a root ("Cars/test/PoliceCar1"); also finds inactive objects.
    Object* find(const std::string& path) const;
    Object* findWithTag(const std::string& tag) const;  // active objects only
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    // Components of exactly type T in scene order (depth first), including those on inactive
    // objects. The scene keeps a list per type, so these walk no objects.
    template <class T>
    T* findComponent() const {
        T* found = nullptr;
        forEachComponent<T>([&](T& c) {
            if (!found) found = &c;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> all;
        forEachComponent<T>([&](T& c) { all.push_back(&c); });
        return all;
    }
    // How many components of exactly type T the scene holds, inactive ones included: room to make.
    template <class T>
    std::size_t countComponents() const {
        const auto it = byType_.find(typeKey<T>());
        return it == byType_.end() ? 0 : it->second.items.size();
    }
    // What the renderer and the UI gather each frame; f must not add components.
    template <class T, class F>
    void forEachComponent(F&& f) const {
        for (Component* c : inSceneOrder(typeKey<T>()))
            if (!c->destroyed()) f(static_cast<T&>(*c));
    }
    // Components of exactly type T that are enabled on active objects, in the order of their
    // objects' transforms: what the renderer gathers each frame, without touching the hidden
    // ones and walking Transforms forwards. f must not add components or change what
    // is active.
    template <class T, class F>
    void forEachActiveComponent(F&& f) const {
        const auto it = byType_.find(typeKey<T>());
        if (it == byType_.end()) return;
        TypeList& list = it->second;
        if (!list.activeInOrder) sortActive(list);
        for (Component* c : list.active) f(static_cast<T&>(*c));
    }
    Component* findComponent(const TypeInfo& type) const;
    // State that a layer above the object model keeps for this scene (the renderers' compact
    // list), made on first use and dropped with the scene, after its objects.
    template <class T>
    T& attached() {
        std::shared_ptr<void>& held = attachments_[typeKey<T>()];
        if (!held) held = std::make_shared<T>();
        return *static_cast<T*>(held.get());
    }
    template <class F>
    void visit(F&& f) const {
        for (Object* r : roots_) visitFrom(*r, f);
    }

    // Engine side: bring a loaded scene to life, and the frame phases.
    void goLive();
    bool live() const { return live_; }
    void runPendingStarts();
    void fixedUpdate();
    void update();
    void lateUpdate();
    void gui(Gui& gui);
    void endOfFrame();
    void shutdown();

    // Object and Component call these when activation changes.
    void objectsActivated(const std::vector<Object*>& objects);
    void objectsDeactivated(const std::vector<Object*>& objects);
    void componentEnabled(Component& c);
    void componentDisabled(Component& c);
    void componentAdded(Component& c);
    void parentChanged(Object& object, Object* oldParent);
    // The watched objects moved since the last call (see Object::watchMoves), each once; `into`
    // is emptied first and its storage reused.
    void takeMoved(std::vector<Object*>& into);

private:
    friend class Object;
    template <class F>
    static void visitFrom(Object& o, F&& f) {
        f(o);
        for (Object* c : o.children()) visitFrom(*c, f);
    }
    struct TypeList {
        std::vector<Component*> items;
        std::uint64_t sortedAt = 0;  // the order version the items were sorted in
        std::vector<Component*> active;  // enabled on active objects; each knows its slot
        bool activeInOrder = true;  // `active` follows the transform slots
    };
    static void sortActive(TypeList& list);
    void listActive(Component& c);
    void unlistActive(Component& c);
    const std::vector<Component*>& inSceneOrder(TypeKey type) const;
    // Objects are numbered in depth-first order again only after the hierarchy changed.
    void hierarchyChanged() { orderStale_ = true; }
    void numberObjects() const;
    void createComponent(Component& c);
    void enableComponent(Component& c);
    void queueStart(Component& c);
    template <class Fn>
    void callEach(std::vector<Component*>& list, const char* hook, Fn fn);
    void destroyNow(Object& object);

    Services* services_;
    Engine* engine_;
    std::string name_;
    RenderSettings render_;
    Scheduler scheduler_;
    Transforms transforms_;  // before the objects, which point into it
    bool live_ = false;
    std::unordered_map<TypeKey, std::shared_ptr<void>> attachments_;  // before the objects, which use them
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_, guiDrawers_;
    mutable std::unordered_map<TypeKey, TypeList> byType_;
    mutable bool orderStale_ = false;
    mutable std::uint64_t orderVersion_ = 1;
    std::vector<Component*> pendingStart_;
    std::vector<Object*> pendingDestroy_;
    std::vector<Object*> moved_;
    std::vector<Object*> activationScratch_;  // lent to Object::setActive
};

}  // namespace eng
