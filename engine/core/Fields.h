/*
 * Converts component fields from scene values and to JSON, choosing the conversion by the field's
 * C++ type at compile time. Simple values are checked and stored directly, while names and
 * references are looked up through the FieldReader passed along with each read. Lists and
 * component pointers build on the same pieces, so a list can hold any element type that has its
 * own conversion and can be bound by reference. A value that does not fit throws FieldError, and
 * containers add the item's position on the way out.
 */
#pragma once
// How field values travel between scene files (read into SceneDoc values) and components. Each supported C++ type
// has a FieldTraits specialisation (asset types have theirs beside the type); references go through a FieldReader, which the scene loader
// provides, so paths resolve against the scene being loaded.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneDoc.h"

namespace eng {

// Used here only through pointers, so declaring them is enough and their headers stay out of this
// one.
struct Material;
struct AnimationClip;
struct SoundClip;
struct HandlerInfo;

// A field value that cannot be used; the loader adds the file, object path and field name.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One scene-authored reaction to a widget event: a handler of a component, or showing or hiding
// an object.
struct EventBinding {
    // Call uses component and handler; Show and Hide use target alone. The fields an action uses
    // must not be null when the event is invoked, as nothing checks them there.
    enum class Action { Call, Show, Hide };
    Action action = Action::Call;
    Object* target = nullptr;
    Component* component = nullptr;
    const HandlerInfo* handler = nullptr;
};

struct Event {
    std::vector<EventBinding> bindings;                // from the scene file
    std::vector<std::function<void()>> listeners;      // added in code
    void invoke() const;
};

// Text naming a mesh or a picture of the application's libraries. Plain text in code; a scene's
// name is checked when the scene loads, "" naming none.
struct MeshName : std::string {
    using std::string::string;
    // Inheriting the string constructors brings in neither the default one nor those copying or
    // moving a std::string, so both are spelled out. The second also lets a plain std::string be
    // assigned to a MeshName.
    MeshName() = default;
    MeshName(std::string name) : std::string(std::move(name)) {}
};
struct ImageName : std::string {
    using std::string::string;
    ImageName() = default;
    ImageName(std::string name) : std::string(std::move(name)) {}
};

// Looks up what a value names. The conversions below rely on it for everything that depends on the
// scene or the libraries, and hold no lookup state themselves.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    virtual Object* object(const SceneValue& path) = 0;  // null reads nullptr
    virtual Material* material(const SceneValue& name) = 0;
    virtual AnimationClip* animation(const SceneValue& name) = 0;
    virtual const SoundClip* sound(const SceneValue& name) = 0;
    virtual bool hasMesh(const std::string& name) = 0;
    virtual bool hasImage(const std::string& name) = 0;
    virtual EventBinding binding(const SceneValue& j) = 0;
};

std::string describeJsonType(const nlohmann::json& j);
nlohmann::json writeObjectRef(const Object* o);

// Left undefined, so a field of an unsupported type fails to compile. The second parameter is
// there for specialisations that apply under a condition, such as the one for component pointers.
template <class T, class = void>
struct FieldTraits;

template <>
struct FieldTraits<int> {
    static void read(int& v, const SceneValue& j, FieldReader&) {
        if (!j.isInteger()) throw FieldError("expected an integer, found " + describeJsonType(j));
        // The integer is held in one of two members depending on its kind, and just the matching
        // one may be read. The signed one needs both bounds checked, the unsigned one the upper
        // bound alone: 3000000000 is above 2147483647 and is refused, not wrapped to a negative
        // number.
        const bool fits = j.kind == SceneValue::Kind::Integer ? j.integer >= INT32_MIN && j.integer <= INT32_MAX
                                                               : j.unsignedInteger <= INT32_MAX;
        if (!fits) throw FieldError("integer out of range");
        v = static_cast<int>(j.kind == SceneValue::Kind::Integer ? j.integer : static_cast<std::int64_t>(j.unsignedInteger));
    }
    static nlohmann::json write(int v) { return v; }
};

template <>
struct FieldTraits<float> {
    static void read(float& v, const SceneValue& j, FieldReader&) {
        if (!j.isNumber()) throw FieldError("expected a number, found " + describeJsonType(j));
        // Narrowed from double, so digits beyond float precision are lost: 16777217 is stored as
        // 16777216.
        v = static_cast<float>(j.asDouble());
    }
    static nlohmann::json write(float v) { return v; }
};

template <>
struct FieldTraits<bool> {
    static void read(bool& v, const SceneValue& j, FieldReader&) {
        if (!j.isBool()) throw FieldError("expected true or false, found " + describeJsonType(j));
        v = j.boolean;
    }
    static nlohmann::json write(bool v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static void read(std::string& v, const SceneValue& j, FieldReader&) {
        if (!j.isText()) throw FieldError("expected a text, found " + describeJsonType(j));
        v = j.text();
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

template <>
struct FieldTraits<MeshName> {
    static void read(MeshName& v, const SceneValue& j, FieldReader& r) {
        if (!j.isText()) throw FieldError("expected a mesh name, found " + describeJsonType(j));
        const std::string name(j.text());
        // An empty name skips the lookup. The field is assigned after the check, so an unknown
        // name leaves its old value in place.
        if (!name.empty() && !r.hasMesh(name)) throw FieldError("unknown mesh '" + name + "'");
        v = name;
    }
    // The cast hands JSON the plain string base, so the name is written as ordinary text.
    static nlohmann::json write(const MeshName& v) { return static_cast<const std::string&>(v); }
};

template <>
struct FieldTraits<ImageName> {
    static void read(ImageName& v, const SceneValue& j, FieldReader& r) {
        if (!j.isText()) throw FieldError("expected an image name, found " + describeJsonType(j));
        const std::string name(j.text());
        if (!name.empty() && !r.hasImage(name)) throw FieldError("unknown image '" + name + "'");
        v = name;
    }
    static nlohmann::json write(const ImageName& v) { return static_cast<const std::string&>(v); }
};

void readFloats(float* out, int minCount, int maxCount, const SceneValue& j);

template <>
struct FieldTraits<Vec2> {
    // Fills the vector through the address of its first component, which relies on x and y being
    // adjacent floats in that order. Vec3, Vec4 and Color depend on their layout in the same way.
    static void read(Vec2& v, const SceneValue& j, FieldReader&) { readFloats(&v.x, 2, 2, j); }
    static nlohmann::json write(Vec2 v) { return {v.x, v.y}; }
};

template <>
struct FieldTraits<Vec3> {
    static void read(Vec3& v, const SceneValue& j, FieldReader&) { readFloats(&v.x, 3, 3, j); }
    static nlohmann::json write(Vec3 v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldTraits<Vec4> {
    static void read(Vec4& v, const SceneValue& j, FieldReader&) { readFloats(&v.x, 4, 4, j); }
    static nlohmann::json write(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
};

template <>
struct FieldTraits<Color> {
    static void read(Color& v, const SceneValue& j, FieldReader&) {
        // Set first because the list may stop at three numbers: [1, 0, 0] gives opaque red, while
        // a fourth number overwrites this alpha.
        v.a = 1;
        readFloats(&v.r, 3, 4, j);
    }
    static nlohmann::json write(Color v) { return {v.r, v.g, v.b, v.a}; }
};

template <>
struct FieldTraits<Object*> {
    static void read(Object*& v, const SceneValue& j, FieldReader& r) { v = r.object(j); }
    static nlohmann::json write(const Object* v) { return writeObjectRef(v); }
};

// Covers pointers to Component and to each type derived from it. T must be a complete type where
// this is used, or the base class test cannot be made. The scene value names the object; the
// field's type then picks the component on it.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(T*& v, const SceneValue& j, FieldReader& r) {
        Object* o = r.object(j);
        v = o ? o->getDerived<T>() : nullptr;  // a field of a base type takes any type derived from it
        // No object at all is a valid null reference. An object that lacks the component is an
        // error, and the field is already null by then.
        if (o && !v) throw FieldError("object '" + o->path() + "' has no component of the field's type");
    }
    static nlohmann::json write(const T* v) { return v ? writeObjectRef(&v->object()) : nlohmann::json(); }
};

template <>
struct FieldTraits<Event> {
    static void read(Event& v, const SceneValue& j, FieldReader& r) {
        if (!j.isList()) throw FieldError("expected a list of bindings, found " + describeJsonType(j));
        // Replaces the bindings but leaves the listeners added in code alone.
        v.bindings.clear();
        for (const auto& b : j) v.bindings.push_back(r.binding(b));
    }
    // Gives just the number of bindings. That is not a form read accepts, since it wants a list.
    static nlohmann::json write(const Event& v) { return static_cast<int>(v.bindings.size()); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void read(std::vector<T>& v, const SceneValue& j, FieldReader& r) {
        if (!j.isList()) throw FieldError("expected a list, found " + describeJsonType(j));
        // Drops the old contents and gives each item a fresh default, so nothing from an earlier
        // value shows through. If an item fails, those before it keep what was read and the rest
        // stay at their defaults.
        v.assign(j.size(), T{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::read(v[i], j[i], r);
            } catch (const FieldError& e) {
                // Each level of nesting adds its own prefix: for a list of integers, [1, "x"]
                // fails with "item 1: expected an integer, found a text".
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static nlohmann::json write(const std::vector<T>& v) {
        // Starts as an explicit array so that an empty vector is written as [] and not as null.
        nlohmann::json a = nlohmann::json::array();
        for (const T& x : v) a.push_back(FieldTraits<T>::write(x));
        return a;
    }
};

}  // namespace eng
