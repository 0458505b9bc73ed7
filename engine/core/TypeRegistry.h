#pragma once
// Component types register once, in one `bind` function per type, their name, the fields scene
// files set and scenarios read, and their public handlers:
//
//   void Panel::bind(eng::Binder<Panel>& b) {
//       b.field("car", &Panel::car).required();      // the scene must set it
//       DEVRIYE_FIELD(b, Loading);                    // scene name = C++ name
//       b.fields("Level%Game", &Panel::levelGames);   // std::array: Level1Game, Level2Game, ...
//       b.handler("Pause", &Panel::Pause);
//       DEVRIYE_HANDLER(b, Devam);
//       b.handlers("Spoiler", 13, &Panel::spoiler);  // Spoiler1 .. Spoiler13 call spoiler(1 .. 13)
//   }
//   registry.add<Panel>("Panel");
//
// A numbered family's pattern has its number where the '%' is, or at the end when it has none.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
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
    kHearsContacts = 32,
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const SceneValue&, FieldReader&)> read;
    std::function<nlohmann::json(const Component&)> write;
    bool required = false;  // a scene must give it a value other than null
};

struct HandlerInfo {
    std::string name;
    std::function<void(Component&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    TypeKey key = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::uint32_t callbacks = 0;

    // Numbered families, to tell an author which numbers exist.
    struct Family {
        std::string pattern;
        int count;
        int first = 1;
    };
    std::vector<Family> fieldFamilies, handlerFamilies;

    const FieldInfo* field(std::string_view fieldName) const;
    const HandlerInfo* handler(const std::string& handlerName) const;
};

// The name of item `n` of a numbered family.
std::string numberedName(const std::string& pattern, int n);
// "; Level1 .. Level21 exist" when `name` is an unknown number of one of the families, else "".
std::string familyHint(const std::vector<TypeInfo::Family>& families, const std::string& name);

template <class T>
class Binder {
public:
    using Bound = T;
    explicit Binder(TypeInfo& info) : info_(info) {}

    template <class M>
    Binder& field(const std::string& name, M T::*member) {
        lastFields_ = info_.fields.size();
        addField(FieldInfo{
            name,
            [member](Component& c, const SceneValue& j, FieldReader& r) {
                FieldTraits<M>::read(static_cast<T&>(c).*member, j, r);
            },
            [member](const Component& c) { return FieldTraits<M>::write(static_cast<const T&>(c).*member); }});
        return *this;
    }

    // One field per item of the array; index 0 is number `first` (families that go on from a
    // field of their own, such as wheels, wheels2, wheels3, start at 2).
    template <class M, std::size_t N>
    Binder& fields(const std::string& pattern, std::array<M, N> T::*member, int first = 1) {
        static_assert(N > 0, "a numbered family needs items");
        lastFields_ = info_.fields.size();
        for (std::size_t i = 0; i < N; ++i)
            addField(FieldInfo{
                numberedName(pattern, static_cast<int>(i) + first),
                [member, i](Component& c, const SceneValue& j, FieldReader& r) {
                    FieldTraits<M>::read((static_cast<T&>(c).*member)[i], j, r);
                },
                [member, i](const Component& c) {
                    return FieldTraits<M>::write((static_cast<const T&>(c).*member)[i]);
                }});
        info_.fieldFamilies.push_back({pattern, static_cast<int>(N), first});
        return *this;
    }

    // Marks the fields of the last field() or fields() call as ones a scene must set.
    Binder& required() {
        if (lastFields_ == kNone) throw std::logic_error(info_.name + ": required() must follow a field");
        for (std::size_t i = lastFields_; i < info_.fields.size(); ++i) info_.fields[i].required = true;
        return *this;
    }

    Binder& handler(const std::string& name, void (T::*method)()) {
        lastFields_ = kNone;
        addHandler(HandlerInfo{name, [method](Component& c) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }

    // `count` handlers calling one method with their number, first .. first + count - 1.
    Binder& handlers(const std::string& pattern, int count, void (T::*method)(int), int first = 1) {
        if (count < 1) throw std::logic_error(info_.name + ": handler family '" + pattern + "' needs a count");
        lastFields_ = kNone;
        for (int n = first; n < first + count; ++n)
            addHandler(HandlerInfo{numberedName(pattern, n), [method, n](Component& c) { (static_cast<T&>(c).*method)(n); }});
        info_.handlerFamilies.push_back({pattern, count, first});
        return *this;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    void addField(FieldInfo f) {
        if (info_.field(f.name)) throw std::logic_error(info_.name + ": field '" + f.name + "' bound twice");
        info_.fields.push_back(std::move(f));
    }
    void addHandler(HandlerInfo h) {
        if (info_.handler(h.name)) throw std::logic_error(info_.name + ": handler '" + h.name + "' bound twice");
        info_.handlers.push_back(std::move(h));
    }

    TypeInfo& info_;
    std::size_t lastFields_ = kNone;
};

// A field or handler whose scene name is its C++ name: DEVRIYE_FIELD(b, Loading).required();
#define DEVRIYE_FIELD(binder, member) \
    (binder).field(#member, &std::remove_reference_t<decltype(binder)>::Bound::member)
#define DEVRIYE_HANDLER(binder, member) \
    (binder).handler(#member, &std::remove_reference_t<decltype(binder)>::Bound::member)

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
    using ContactHook = void (Component::*)(const Contact&);
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), ContactHook> ||
                  !std::is_same_v<decltype(&T::onTriggerStay), ContactHook> ||
                  !std::is_same_v<decltype(&T::onTriggerExit), ContactHook> ||
                  !std::is_same_v<decltype(&T::onCollisionEnter), ContactHook>)
        f |= kHearsContacts;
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
        info->key = typeKey<T>();
        static_assert(alignof(T) <= 16, "components are kept in blocks aligned to 16 bytes");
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
