#pragma once
// Base of every component. The engine calls the lifecycle hooks; a type overrides only those it
// needs, and registration notices which (so a component without `update` costs nothing per frame).
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Services.h"

namespace eng {

class Object;
class Scene;
class Engine;
class Gui;
struct TypeInfo;

// A contact report: the other object, and for collisions where and how hard.
struct Contact {
    Object* other = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    float relativeSpeed = 0;
};

struct PointerEvent {
    int pointer = 0;
    Vec2 position{0};  // UI reference pixels
    Vec2 delta{0};     // movement since the previous event of this pointer
};

// One address per component type, the same in every file: exact type tests need no RTTI.
using TypeKey = const void*;
template <class T>
struct TypeKeyOf {
    static constexpr char key = 0;
};
template <class T>
constexpr TypeKey typeKey() {
    return &TypeKeyOf<T>::key;
}

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Components of one size are kept side by side (see BlockPool): the frame calls then walk
    // memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Object& object() const { return *object_; }
    // Its object's Object::transformSlot(), copied here so that hot readers skip the object.
    std::uint32_t transformSlot() const { return transformSlot_; }
    Scene& scene() const;
    Engine& engine() const;
    // A subsystem of the application (Time, AudioSystem, PhysicsWorld, MeshLibrary, ...).
    template <class T>
    T& subsystem() const {
        return services().template get<T>();
    }
    Services& services() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Lifecycle, in the order the engine calls them.
    virtual void onCreate() {}  // once, when the object is first active in the hierarchy
    virtual void onEnable() {}  // each time it becomes active and enabled
    virtual void onStart() {}   // once, before the first frame call, while active and enabled
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGui(Gui&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}

    // Pointer events on the widget of this object (or a child that lets them through).
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}

private:
    friend class Object;
    friend class Scene;
    void refreshRuns() { runs_ = started_ && isActiveAndEnabled(); }
    // The flags first, packed behind the vtable pointer: a small component's own fields then
    // often share the cache line that the frame calls read.
    // Started, enabled, not destroyed and on an active object: the frame calls look at this alone.
    bool runs_ = false;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint32_t activeSlot_ = kNotListed;  // in the scene's list of active components of its type
    std::uint32_t transformSlot_ = 0;
    static constexpr std::uint32_t kNotListed = ~std::uint32_t(0);
    TypeKey typeKey_ = nullptr;  // the type's own, copied here so that lookups touch one object
};

// From inside a catch block: tells about the exception being handled, thrown by `what`
// ("update") of the component.
void reportEscaped(const Component& c, const char* what);
// From inside a catch block: the message of the exception being handled.
std::string escapedMessage();

// Runs a component's code for the engine. An exception escaping it is told about with the
// component's type and object path, and the game goes on.
template <class Fn>
void guardedCall(const Component& c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (...) {
        reportEscaped(c, what);
    }
}

}  // namespace eng
