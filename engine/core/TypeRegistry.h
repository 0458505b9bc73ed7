#pragma once
// Component types register once, in one `bind` function per type, their name, the fields scene
// files set and scenarios read, and their public handlers:
//
//   void Genel::bind(eng::Binder<Genel>& b) {
//       b.field("Loading", &Genel::Loading);
//       b.handler("Pause", &Genel::Pause);
//   }
//   registry.add<Genel>("Genel");
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace eng {

enum Callback : std::uint32_t {
    kCallsUpdate = 1,
    kCallsLateUpdate = 2,
    kCallsFixedUpdate = 4,
    kCallsGui = 8,
    kTakesPointer = 16,
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, FieldReader&)> read;
    std::function<nlohmann::json(const Component&)> write;
};

struct HandlerInfo {
    std::string name;
    std::function<void(Component&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::uint32_t callbacks = 0;

    const FieldInfo* field(const std::string& fieldName) const;
    const HandlerInfo* handler(const std::string& handlerName) const;
};

template <class T>
class Binder {
public:
    explicit Binder(TypeInfo& info) : info_(info) {}

    template <class M>
    Binder& field(const std::string& name, M T::*member) {
        info_.fields.push_back(FieldInfo{
            name,
            [member](Component& c, const nlohmann::json& j, FieldReader& r) {
                FieldTraits<M>::read(static_cast<T&>(c).*member, j, r);
            },
            [member](const Component& c) { return FieldTraits<M>::write(static_cast<const T&>(c).*member); }});
        return *this;
    }

    Binder& handler(const std::string& name, void (T::*method)()) {
        info_.handlers.push_back(HandlerInfo{name, [method](Component& c) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
constexpr std::uint32_t callbackFlags() {
    std::uint32_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) f |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) f |= kCallsLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) f |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)(Gui&)>) f |= kCallsGui;
    using PointerHook = void (Component::*)(const PointerEvent&);
    if constexpr (!std::is_same_v<decltype(&T::onPointerDown), PointerHook> ||
                  !std::is_same_v<decltype(&T::onPointerUp), PointerHook> ||
                  !std::is_same_v<decltype(&T::onPointerClick), PointerHook> ||
                  !std::is_same_v<decltype(&T::onBeginDrag), PointerHook> ||
                  !std::is_same_v<decltype(&T::onDrag), PointerHook>)
        f |= kTakesPointer;
    return f;
}

class TypeRegistry {
public:
    // T must have `static void bind(Binder<T>&)`.
    template <class T>
    void add(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = typeid(T);
        info->create = [] { return std::make_unique<T>(); };
        info->callbacks = callbackFlags<T>();
        Binder<T> binder(*info);
        T::bind(binder);
        insert(std::move(info));
    }

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo& of() const {
        const TypeInfo* t = find(typeid(T));
        if (!t) throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
        return *t;
    }
    std::vector<std::string> names() const;

private:
    void insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace eng
