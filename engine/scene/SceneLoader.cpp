#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>
#include <string_view>

#include "engine/audio/SoundLibrary.h"
#include "engine/core/Services.h"
#include "engine/render/Assets.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureLibrary.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonFile.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Scene.h"

namespace eng {

using nlohmann::json;

std::string sceneFilePath(const std::string& contentDir, const std::string& sceneName) {
    return contentDir + "/scenes/" + sceneName + ".json";
}

namespace {

// Names a scene name or prefab name may have: no path separators or dots, so a name can never
// reach outside the content folder.
bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) return false;
    return true;
}

// Time stamps coarser than this could hide a write that followed a read.
constexpr std::chrono::seconds kStampGrain{2};

// Added while expanding to objects that come from a prefab: "prefabs/NAME.json: PATH".
const char* const kOriginKey = "$origin";

// Views, so that checking every key of every object compares lengths first.
constexpr std::string_view kObjectKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                            "scale", "components", "children", "prefab",   "override"};

bool knownObjectKey(std::string_view k) {
    for (std::string_view n : kObjectKeys)
        if (k == n) return true;
    return false;
}

// A node's text value, or "" when it has none or another kind of value (reported later).
const std::string& textOf(const json& node, const char* key) {
    static const std::string none;
    if (!node.is_object()) return none;
    const auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get_ref<const std::string&>() : none;
}

// The name a node's object will have: its own, else its prefab's.
const std::string& objectName(const json& node) {
    static const std::string fallback = "Object";
    for (const char* key : {"name", "prefab"})
        if (const std::string& n = textOf(node, key); !n.empty()) return n;
    return fallback;
}

std::string childPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Merges an instance's component list into a prefab's: same type merges fields, others append.
// Both sides are fresh expansions, so the instance's values are moved rather than copied.
void mergeComponents(json& into, json&& from) {
    for (auto& c : from) {
        const std::string& type = textOf(c, "type");
        json* same = nullptr;
        for (auto& existing : into)
            if (!type.empty() && textOf(existing, "type") == type) {
                same = &existing;
                break;
            }
        if (same)
            for (auto it = c.begin(); it != c.end(); ++it) (*same)[it.key()] = std::move(it.value());
        else
            into.push_back(std::move(c));
    }
}

void mergeNode(json& into, json&& from) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        const std::string& k = it.key();
        json& v = it.value();
        const bool lists = v.is_array() && (!into.contains(k) || into[k].is_array());
        if (k == "components" && lists)
            mergeComponents(into[k], std::move(v));
        else if (k == "children" && lists)
            for (auto& c : v) into[k].push_back(std::move(c));
        else if (k != "prefab" && k != "override" && k != kOriginKey)
            into[k] = std::move(v);
    }
}

json* findChildNode(json& node, const std::string& path) {
    json* at = &node;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        json* next = nullptr;
        if (at->contains("children") && (*at)["children"].is_array())
            for (auto& c : (*at)["children"])
                if (textOf(c, "name") == part) {
                    next = &c;
                    break;
                }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

}  // namespace

struct SceneLoader::Context : FieldReader {
    Assets& assets;
    const SoundLibrary& sounds;
    const MeshLibrary& meshes;
    const TextureLibrary& textures;
    Scene& scene;
    std::string file;
    std::vector<std::string>& errors;
    struct Pending {
        Component* component;
        const json* node;
        const std::string* origin;  // the prefab that wrote the object, "" for none
    };
    std::vector<Pending> pending;
    std::vector<std::unique_ptr<json>> trees;  // expanded object trees; `pending` points into them
    Object* owner = nullptr;  // the object whose field is being read, for relative paths

    // Where an object was written, for errors: the file, the object path and the prefab it comes from.
    std::string place(const Object& o, const std::string& origin) const {
        return file + ": " + o.path() + (origin.empty() ? "" : " (from " + origin + ")");
    }

    Context(Services& services, Scene& s, std::string f, std::vector<std::string>& errs)
        : assets(services.get<Assets>()),
          sounds(services.get<SoundLibrary>()),
          meshes(services.get<MeshLibrary>()),
          textures(services.get<TextureLibrary>()),
          scene(s),
          file(std::move(f)),
          errors(errs) {}

    Object* object(const json& j) override {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) throw FieldError("expected an object path, found " + describeJsonType(j));
        const std::string path = j.get<std::string>();
        const bool relative =
            path == "." || path == ".." || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0;
        Object* o = relative ? owner->find(path) : scene.find(path);
        if (!o) throw FieldError("no object at path '" + path + "'");
        return o;
    }
    Material* material(const json& j) override {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) throw FieldError("expected a material name, found " + describeJsonType(j));
        Material* m = assets.material(j.get<std::string>());
        if (!m) throw FieldError("unknown material '" + j.get<std::string>() + "'");
        return m;
    }
    AnimationClip* animation(const json& j) override {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) throw FieldError("expected an animation name, found " + describeJsonType(j));
        AnimationClip* a = assets.animation(j.get<std::string>());
        if (!a) throw FieldError("unknown animation '" + j.get<std::string>() + "'");
        return a;
    }
    const SoundClip* sound(const json& j) override {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) throw FieldError("expected a sound name, found " + describeJsonType(j));
        const SoundClip* s = sounds.find(j.get<std::string>());
        if (!s) throw FieldError("unknown sound '" + j.get<std::string>() + "'");
        return s;
    }
    bool hasMesh(const std::string& name) override { return meshes.find(name) != kNoMesh; }
    bool hasImage(const std::string& name) override { return textures.contains(name); }
    EventBinding binding(const json& j) override {
        if (!j.is_object() || !j.contains("target") || !j.contains("call") || !j["call"].is_string())
            throw FieldError("a binding is {\"target\": PATH, \"call\": \"Type.Handler\" | \"show\" | \"hide\"}");
        EventBinding b;
        b.target = object(j["target"]);
        if (!b.target) throw FieldError("a binding needs a target");
        const std::string call = j["call"].get<std::string>();
        if (call == "show" || call == "hide") {
            b.action = call == "show" ? EventBinding::Action::Show : EventBinding::Action::Hide;
            return b;
        }
        const auto dot = call.find('.');
        const TypeInfo* type = dot == std::string::npos ? nullptr : scene.types().find(call.substr(0, dot));
        if (!type) throw FieldError("binding '" + call + "': unknown component type");
        b.handler = type->handler(call.substr(dot + 1));
        if (!b.handler)
            throw FieldError("binding '" + call + "': " + type->name + " has no such handler" +
                             familyHint(type->handlerFamilies, call.substr(dot + 1)));
        b.component = b.target->get(*type);
        if (!b.component) throw FieldError("binding '" + call + "': no " + type->name + " on '" + b.target->path() + "'");
        return b;
    }
};

std::optional<json> SceneLoader::read(const std::string& sceneName, std::vector<std::string>& errors) {
    if (!safeName(sceneName)) {
        errors.push_back("scene name '" + sceneName + "' is not a plain name");
        return std::nullopt;
    }
    std::string error;
    auto doc = readJsonFile(sceneFilePath(contentDir_, sceneName), error);
    if (!doc) errors.push_back(error);
    return doc;
}

std::string SceneLoader::prefabPath(const std::string& name) const {
    return contentDir_ + "/prefabs/" + name + ".json";
}

const json* SceneLoader::prefab(const std::string& name, std::string& error) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return &it->second.doc;
    if (!safeName(name)) {
        error = "prefab name '" + name + "' is not a plain name";
        return nullptr;
    }
    const std::string path = prefabPath(name);
    std::optional<std::string> text = readFileText(path);
    if (!text) {
        error = path + ": cannot be read";
        return nullptr;
    }
    auto doc = parseJson(*text, path, error);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        error = "prefabs/" + name + ".json: expected one object";
        return nullptr;
    }
    Prefab& p = prefabs_[name];
    const std::optional<FileStamp> stamp = stampOf(path);
    p.stamp = stamp.value_or(FileStamp{});
    if (!stamp || std::filesystem::file_time_type::clock::now() - stamp->written < kStampGrain)
        p.text = std::move(*text);
    p.doc = std::move(*doc);
    return &p.doc;
}

// The size and time stamp tell whether a file was written since it was read, without reading it again.
std::optional<SceneLoader::FileStamp> SceneLoader::stampOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return FileStamp{size, written};
}

bool SceneLoader::Prefab::changedOnDisk(const std::string& path) const {
    if (stampOf(path) != stamp) return true;
    return text && readFileText(path) != *text;
}

void SceneLoader::forgetChangedPrefabs() {
    bool changed = false;
    for (const auto& [name, p] : prefabs_) changed = changed || p.changedOnDisk(prefabPath(name));
    for (const auto& [name, extent] : prefabExtents_) changed = changed || !prefabs_.count(name);
    if (!changed) return;
    prefabs_.clear();
    prefabExtents_.clear();
    lastScene_ = {};
}

SceneLoader::Where SceneLoader::Where::inside(const std::string& name) const {
    return {file, childPath(path, name), local.empty() ? "" : childPath(local, name), depth + 1};
}

SceneLoader::Extent SceneLoader::measure(const json& node, const Where& at) {
    Extent e;
    auto tooDeep = [&] {
        if (tooDeep_.empty())
            tooDeep_ = at.file + ": " + at.path + ": objects and prefab instances nested deeper than " +
                       std::to_string(kMaxDepth) + " levels";
        e.height = kMaxDepth + 1;  // so that every place holding it is too deep as well
        return e;
    };
    if (at.depth > kMaxDepth) return tooDeep();
    // Broken parts count as one object here; expanding reports them.
    if (const std::string name = textOf(node, "prefab"); !name.empty()) {
        auto [slot, fresh] = prefabExtents_.try_emplace(name);  // a prefab inside itself counts once
        Extent& p = slot->second;  // stays valid while more prefabs are measured
        std::string error;
        if (const json* content = fresh ? prefab(name, error) : nullptr)
            p = measure(*content, {"prefabs/" + name + ".json", at.path, "", at.depth + 1});
        if (at.depth + 1 + p.height > kMaxDepth) return tooDeep();
        e = {p.objects, p.height + 1};
    }
    auto add = [&](const Extent& inner, std::size_t merged, int levels) {
        e.objects = std::min(e.objects + inner.objects - merged, kMaxObjects + 1);
        e.height = std::max(e.height, inner.height + levels);
    };
    if (node.contains("children") && node["children"].is_array())
        for (const auto& c : node["children"])
            if (c.is_object()) add(measure(c, at.inside(objectName(c))), 0, 1);
    if (node.contains("override") && node["override"].is_object())
        for (const auto& [path, partial] : node["override"].items()) {
            if (!partial.is_object()) continue;
            const int levels = 1 + static_cast<int>(std::count(path.begin(), path.end(), '/'));
            Where below = at.inside(path);
            below.depth = at.depth + levels;
            add(measure(partial, below), 1, levels);  // its root merges into an existing object
        }
    return e;
}

bool SceneLoader::withinLimits(std::size_t objects, const std::string& file, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    if (!tooDeep_.empty())
        errors.push_back(tooDeep_);
    else if (objects > kMaxObjects)
        errors.push_back(file + ": expands to more than " + std::to_string(kMaxObjects) +
                         " objects (prefabs holding many of each other multiply)");
    tooDeep_.clear();
    return errors.size() == before;
}

json SceneLoader::expand(const json& node, const Where& at, std::vector<std::string>& chain,
                         std::vector<std::string>& errors) {
    auto fail = [&](const std::string& field, const std::string& msg) {
        errors.push_back(at.file + ": " + at.path + ": " + field + ": " + msg);
    };
    if (node.contains(kOriginKey)) fail(kOriginKey, "unknown object key");
    json own = json::object();
    for (const auto& [k, v] : node.items())
        if (k != "children") own[k] = v;  // children are copied once, expanded
    if (node.contains("children")) {
        if (node["children"].is_array()) {
            json& kids = own["children"] = json::array();
            for (const auto& c : node["children"]) {
                if (!c.is_object()) {
                    fail("children", "expected objects, found " + describeJsonType(c));
                    continue;
                }
                kids.push_back(expand(c, at.inside(objectName(c)), chain, errors));
            }
        } else {
            fail("children", "expected a list, found " + describeJsonType(node["children"]));
        }
    }
    json out;
    if (!node.contains("prefab")) {
        out = std::move(own);
    } else {
        const json& ref = node["prefab"];
        const std::string name = ref.is_string() ? ref.get<std::string>() : "";
        std::string error;
        const json* p = nullptr;
        if (!ref.is_string())
            error = "expected a prefab name, found " + describeJsonType(ref);
        else if (std::find(chain.begin(), chain.end(), name) != chain.end())
            error = "prefab '" + name + "' contains itself";
        else
            p = prefab(name, error);
        if (!p) {
            fail("prefab", error);
            return json::object();
        }
        const std::string& rootName = textOf(*p, "name");
        chain.push_back(name);
        out = expand(*p, {"prefabs/" + name + ".json", at.path, rootName.empty() ? name : rootName}, chain, errors);
        chain.pop_back();
        if (!out.contains("name")) out["name"] = name;
        mergeNode(out, std::move(own));
    }
    // The innermost prefab that wrote the object, for errors found once the scene is built.
    if (!at.local.empty() && !out.contains(kOriginKey)) out[kOriginKey] = at.file + ": " + at.local;
    if (node.contains("override")) {
        const json& overrides = node["override"];
        if (!overrides.is_object()) {
            fail("override", "expected an object of child paths");
            return out;
        }
        for (const auto& [path, partial] : overrides.items()) {
            json* target = findChildNode(out, path);
            if (!target)
                fail("override", "the prefab has no child '" + path + "'");
            else if (!partial.is_object())
                fail("override", "'" + path + "': expected an object");
            else
                mergeNode(*target, expand(partial, at.inside(path), chain, errors));
        }
    }
    return out;
}

Object* SceneLoader::createTree(Context& ctx, const json& node, Object* parent) {
    std::string name = "Object";
    const bool badName = node.contains("name") && !node["name"].is_string();
    if (node.contains("name") && !badName) name = node["name"].get<std::string>();
    Object& o = ctx.scene.createInertObject(name, parent);
    const std::string& origin = textOf(node, kOriginKey);
    // Where it was written is put together only for an error: most objects have none.
    auto fail = [&](const std::string& field, const std::string& msg) {
        ctx.errors.push_back(ctx.place(o, origin) + ": " + field + ": " + msg);
    };
    if (badName) fail("name", "expected a text, found " + describeJsonType(node["name"]));
    for (const auto& [k, v] : node.items())
        if (!knownObjectKey(k) && k != kOriginKey) fail(k, "unknown object key");
    struct NoRefs : FieldReader {
        Object* object(const json&) override { return nullptr; }
        Material* material(const json&) override { return nullptr; }
        AnimationClip* animation(const json&) override { return nullptr; }
        const SoundClip* sound(const json&) override { return nullptr; }
        bool hasMesh(const std::string&) override { return true; }
        bool hasImage(const std::string&) override { return true; }
        EventBinding binding(const json&) override { return {}; }
    } noRefs;
    auto read = [&](const char* key, auto& value) {
        const auto it = node.find(key);
        if (it == node.end()) return false;
        try {
            FieldTraits<std::decay_t<decltype(value)>>::read(value, *it, noRefs);
            return true;
        } catch (const FieldError& e) {
            fail(key, e.what());
            return false;
        }
    };
    std::string tag;
    bool active = true;
    Vec3 v;
    if (read("tag", tag)) o.setTag(tag);
    if (read("active", active)) o.setActive(active);
    if (read("position", v)) o.setLocalPosition(v);
    if (read("rotation", v)) o.setLocalEulerAngles(v);
    if (read("scale", v)) o.setLocalScale(v);
    if (const auto components = node.find("components"); components != node.end() && !components->is_array())
        fail("components", "expected a list, found " + describeJsonType(*components));
    else if (components != node.end())
        for (const auto& c : *components) {
            const std::string& type = textOf(c, "type");
            const TypeInfo* info = ctx.scene.types().find(type);
            if (!info) {
                fail("components", c.is_object() ? "unknown component type '" + type + "'"
                                                 : "expected objects with a \"type\", found " + describeJsonType(c));
                continue;
            }
            Component& comp = o.add(*info);
            ctx.pending.push_back({&comp, &c, &origin});
        }
    if (const auto children = node.find("children"); children != node.end())
        for (const auto& c : *children) createTree(ctx, c, &o);
    return &o;
}

void SceneLoader::setFields(Context& ctx) {
    for (const auto& p : ctx.pending) {
        const TypeInfo& type = p.component->type();
        ctx.owner = &p.component->object();
        for (const auto& [key, value] : p.node->items()) {
            if (key == "type") continue;
            const std::string& name = key;  // a structured binding cannot be captured before clang 16
            auto where = [&] { return ctx.place(*ctx.owner, *p.origin) + ": " + type.name + "." + name + ": "; };
            if (key == "enabled") {
                if (value.is_boolean())
                    p.component->setEnabled(value.get<bool>());
                else
                    ctx.errors.push_back(where() + "expected true or false");
                continue;
            }
            const FieldInfo* field = type.field(key);
            if (!field) {
                ctx.errors.push_back(where() + "unknown field" + familyHint(type.fieldFamilies, key));
                continue;
            }
            try {
                field->read(*p.component, value, ctx);
            } catch (const FieldError& e) {
                ctx.errors.push_back(where() + e.what());
            } catch (const json::exception& e) {
                ctx.errors.push_back(where() + e.what());
            }
        }
        for (const FieldInfo& f : type.fields)
            if (f.required && (!p.node->contains(f.name) || (*p.node)[f.name].is_null()))
                ctx.errors.push_back(ctx.place(*ctx.owner, *p.origin) + ": " + type.name + "." + f.name +
                                     ": required, but the scene does not set it");
    }
}

namespace {
void readRenderSettings(Assets& assets, RenderSettings& r, const json& j, const std::string& file,
                        std::vector<std::string>& errors) {
    struct Reader : FieldReader {
        Assets& assets;
        explicit Reader(Assets& a) : assets(a) {}
        Object* object(const json&) override { throw FieldError("no objects here"); }
        Material* material(const json& n) override {
            Material* m = n.is_string() ? assets.material(n.get<std::string>()) : nullptr;
            if (!m) throw FieldError("unknown material " + n.dump());
            return m;
        }
        AnimationClip* animation(const json&) override { throw FieldError("no animations here"); }
        const SoundClip* sound(const json&) override { throw FieldError("no sounds here"); }
        bool hasMesh(const std::string&) override { return false; }
        bool hasImage(const std::string&) override { return false; }
        EventBinding binding(const json&) override { throw FieldError("no bindings here"); }
    } reader(assets);
    for (const auto& [k, v] : j.items()) {
        try {
            if (k == "sky") FieldTraits<Material*>::read(r.sky, v, reader);
            else if (k == "skyTop") FieldTraits<Color>::read(r.skyTop, v, reader);
            else if (k == "skyHorizon") FieldTraits<Color>::read(r.skyHorizon, v, reader);
            else if (k == "ambient") FieldTraits<Color>::read(r.ambient, v, reader);
            else if (k == "sunDirection") FieldTraits<Vec3>::read(r.sunDirection, v, reader);
            else if (k == "sunColor") FieldTraits<Color>::read(r.sunColor, v, reader);
            else if (k == "sunIntensity") FieldTraits<float>::read(r.sunIntensity, v, reader);
            else if (k == "fog") FieldTraits<bool>::read(r.fog, v, reader);
            else if (k == "fogColor") FieldTraits<Color>::read(r.fogColor, v, reader);
            else if (k == "fogDensity") FieldTraits<float>::read(r.fogDensity, v, reader);
            else throw FieldError("unknown render setting");
        } catch (const FieldError& e) {
            errors.push_back(file + ": render." + k + ": " + e.what());
        }
    }
}
}  // namespace

std::unique_ptr<Scene> SceneLoader::build(const std::string& sceneName, const json& doc,
                                          std::vector<std::string>& errors) {
    const std::string file = "scenes/" + sceneName + ".json";
    const std::size_t before = errors.size();
    auto scene = std::make_unique<Scene>(services_, sceneName);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        errors.push_back(file + ": expected {\"objects\": [...]}");
        return nullptr;
    }
    for (const auto& [k, v] : doc.items())
        if (k != "objects" && k != "render") errors.push_back(file + ": unknown top-level key '" + k + "'");
    if (doc.contains("render")) {
        if (doc["render"].is_object())
            readRenderSettings(services_.get<Assets>(), scene->render(), doc["render"], file, errors);
        else
            errors.push_back(file + ": render: expected an object");
    }
    forgetChangedPrefabs();
    std::size_t objects = 0;
    for (const auto& node : doc["objects"])
        if (node.is_object()) objects = std::min(objects + measure(node, {file, objectName(node)}).objects, kMaxObjects + 1);
    if (!withinLimits(objects, file, errors)) return nullptr;
    Context ctx(services_, *scene, file, errors);
    const bool again = lastScene_.scene == sceneName && !lastScene_.trees.empty() && lastScene_.doc == doc;
    if (again) {
        ctx.trees = std::move(lastScene_.trees);
        for (const auto& tree : ctx.trees) createTree(ctx, *tree, nullptr);
    } else {
        lastScene_ = {};
        for (const auto& node : doc["objects"]) {
            if (!node.is_object()) {
                errors.push_back(file + ": objects: expected objects, found " + describeJsonType(node));
                continue;
            }
            std::vector<std::string> chain;
            ctx.trees.push_back(std::make_unique<json>(expand(node, {file, objectName(node)}, chain, errors)));
            createTree(ctx, *ctx.trees.back(), nullptr);
        }
    }
    setFields(ctx);
    if (errors.size() != before) return nullptr;
    if (!again) {
        lastScene_.scene = sceneName;
        lastScene_.doc = doc;
    }
    lastScene_.trees = std::move(ctx.trees);
    return scene;
}

Object* SceneLoader::instantiate(Scene& scene, const std::string& prefabName, Object* parent,
                                 std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    const std::string file = "prefabs/" + prefabName + ".json";
    Context ctx(services_, scene, file, errors);
    std::vector<std::string> chain;
    const Where at{file, parent ? parent->path() + "/" + prefabName : prefabName};
    const json instance{{"prefab", prefabName}};
    if (!withinLimits(measure(instance, at).objects, file, errors)) return nullptr;
    ctx.trees.push_back(std::make_unique<json>(expand(instance, at, chain, errors)));
    if (errors.size() != before) return nullptr;
    Object* root = createTree(ctx, *ctx.trees.back(), parent);
    setFields(ctx);
    if (errors.size() != before) {
        scene.destroy(*root);  // never went live: nothing runs
        return nullptr;
    }
    scene.bringToLife(*root);
    return root;
}

}  // namespace eng
