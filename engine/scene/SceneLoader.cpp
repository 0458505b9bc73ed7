/*
 * Turns scene and prefab JSON into objects of a Scene, in stages that depend on their order. A
 * measuring pass checks size and depth first, expansion then merges prefabs, instances and
 * overrides into trees of pointers into the parsed documents, and objects are created inert from
 * those trees. Component fields are filled last, when the objects they may refer to exist. Parsed
 * prefabs, their measured extents and the last scene's trees are kept between calls and have to be
 * dropped together, since the trees point into the documents. Problems are collected in an error
 * list, and a load that added one gives null.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>

#include <nlohmann/json.hpp>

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

std::string sceneFilePath(const std::string& contentDir, const std::string& sceneName) {
    return contentDir + "/scenes/" + sceneName + ".json";
}

namespace {

// Names a scene name or prefab name may have: no path separators or dots, so a name can never
// reach outside the content folder.
bool safeName(const std::string& name) {
    // The length is counted in bytes. The cast below is needed because isalnum is undefined for a
    // negative char, which a byte above 127 can be.
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) return false;
    return true;
}

// Time stamps coarser than this could hide a write that followed a read.
constexpr std::chrono::seconds kStampGrain{2};

// Views, so that checking every key of every object compares lengths first.
constexpr std::string_view kObjectKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                            "scale", "components", "children", "prefab",   "override"};

// createTree reports whatever this refuses, so a key newly read there has to be added to the list
// above as well.
bool knownObjectKey(std::string_view k) {
    for (std::string_view n : kObjectKeys)
        if (k == n) return true;
    return false;
}

// A node's text value, or "" when it has none or another kind of value (reported later).
std::string_view textOf(const SceneValue& node, std::string_view key) {
    const SceneValue* v = node.find(key);
    return v ? v->text() : std::string_view();
}

// The name a node's object will have: its own, else its prefab's.
std::string objectName(const SceneValue& node) {
    // Looks at this node alone: without a name it takes the text of its prefab key, even if the
    // prefab's file names its root otherwise. The result labels error paths; createTree picks the
    // real name from the expanded node.
    for (const char* key : {"name", "prefab"})
        if (const std::string_view n = textOf(node, key); !n.empty()) return std::string(n);
    return "Object";
}

// An empty parent gives no leading slash: "" and "Lamp" make "Lamp", then "Lamp" and "Bulb" make
// "Lamp/Bulb".
std::string childPath(const std::string& parent, std::string_view name) {
    std::string path = parent;
    if (!path.empty()) path += '/';
    path += name;
    return path;
}

// Points at the given characters without copying them, so the text must outlive the value and any
// tree expanded from it.
SceneValue textValue(std::string_view text) {
    SceneValue v;
    v.kind = SceneValue::Kind::Text;
    v.chars = text.data();
    v.count = static_cast<std::uint32_t>(text.size());
    return v;
}

using Member = SceneValue::Member;

const SceneValue* findIn(const std::vector<const Member*>& members, std::string_view key) {
    for (const Member* m : members)
        if (m->key == key) return &m->value;
    return nullptr;
}

// The later of two writes of one key wins.
void setMember(std::vector<const Member*>& into, const Member* m) {
    // The pointer is replaced in place, so an overwritten key keeps its position in the list and
    // the list does not grow.
    for (const Member*& existing : into)
        if (existing->key == m->key) {
            existing = m;
            return;
        }
    into.push_back(m);
}

}  // namespace

const SceneValue* ExpandedObject::find(std::string_view key) const { return findIn(keys, key); }

const SceneValue* ExpandedObject::Part::find(std::string_view key) const { return findIn(fields, key); }

std::string_view ExpandedObject::name() const {
    const SceneValue* n = find("name");
    // A name key of any kind hides the prefab's name; the fallback applies only when there is no
    // such key.
    return n ? n->text() : prefabName;
}

namespace {

using Node = ExpandedObject;

// Merges an instance's components into a prefab's: same type merges fields, others append.
void mergeComponents(std::vector<Node::Part>& into, std::vector<Node::Part>&& from) {
    for (Node::Part& c : from) {
        // A component without a type matches nothing and is appended, which lets createTree report
        // it.
        const SceneValue* type = c.find("type");
        Node::Part* same = nullptr;
        // The first component of the type takes the fields. The searched list grows during the
        // loop, so if the prefab has no Light and the instance writes two, the first is appended
        // and the second merges into it.
        if (type && !type->text().empty())
            for (Node::Part& existing : into)
                if (const SceneValue* t = existing.find("type"); t && t->text() == type->text()) {
                    same = &existing;
                    break;
                }
        if (same)
            for (const Member* m : c.fields) setMember(same->fields, m);
        else
            into.push_back(std::move(c));
    }
}

// What an instance or an override writes over what its prefab made; the prefab's origin stays.
void mergeNode(Node& into, Node&& from) {
    for (const Member* m : from.keys) setMember(into.keys, m);
    // A components value that is no list cannot be merged; it is carried along so that createTree
    // can report it.
    if (from.badComponents)
        into.badComponents = from.badComponents;
    else
        mergeComponents(into.components, std::move(from.components));
    // Children are appended without comparing names: an instance's child "Wheel" becomes a second
    // "Wheel" beside the prefab's. Changing an existing child takes an override.
    for (Node& c : from.children) into.children.push_back(std::move(c));
}

// Walks down one name at a time and takes the first child that has it; an empty path gives the
// node itself. For "Arm/Hand" the parts are characters 0 to 3 and 4 to 8; begin then becomes 9,
// past the size of 8, and the loop ends.
Node* findChildNode(Node& node, const std::string& path) {
    Node* at = &node;
    std::size_t begin = 0;
    while (begin < path.size()) {
        const std::size_t slash = std::min(path.find('/', begin), path.size());
        const std::string_view part(path.data() + begin, slash - begin);
        Node* next = nullptr;
        for (Node& c : at->children)
            if (c.name() == part) {
                next = &c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        begin = slash + 1;
    }
    return at;
}

}  // namespace

// The state of one build or instantiate call, and the reader that resolves names in component
// fields. A method that throws FieldError does not end the load: setFields catches it, adds the
// place and goes on with the next field.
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
        const Node::Part* part;
        const std::string* origin;  // the prefab that wrote the object, "" for none
    };
    // Components in the order createTree made them, parents before their children, waiting for
    // setFields.
    std::vector<Pending> pending;
    // Must neither reallocate nor be changed between createTree and the end of setFields, or the
    // pointers in `pending` dangle.
    std::vector<Node> trees;  // expanded object trees; `pending` points into them
    // Set by setFields before it reads a component; object() dereferences it for a relative path
    // without checking.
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

    // Null is a valid value and means no object. A path that finds nothing is an error, so a
    // misspelt reference does not turn into an empty one.
    Object* object(const SceneValue& j) override {
        if (j.isNull()) return nullptr;
        if (!j.isText()) throw FieldError("expected an object path, found " + describeJsonType(j));
        const std::string path(j.text());
        // "../Door" starts from the owner and "Door/Handle" from the scene. A name that merely
        // begins with a dot, such as ".Door", is looked up in the scene too.
        const bool relative =
            path == "." || path == ".." || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0;
        Object* o = relative ? owner->find(path) : scene.find(path);
        if (!o) throw FieldError("no object at path '" + path + "'");
        return o;
    }
    Material* material(const SceneValue& j) override {
        if (j.isNull()) return nullptr;
        if (!j.isText()) throw FieldError("expected a material name, found " + describeJsonType(j));
        const std::string name(j.text());
        Material* m = assets.material(name);
        if (!m) throw FieldError("unknown material '" + name + "'");
        return m;
    }
    AnimationClip* animation(const SceneValue& j) override {
        if (j.isNull()) return nullptr;
        if (!j.isText()) throw FieldError("expected an animation name, found " + describeJsonType(j));
        const std::string name(j.text());
        AnimationClip* a = assets.animation(name);
        if (!a) throw FieldError("unknown animation '" + name + "'");
        return a;
    }
    const SoundClip* sound(const SceneValue& j) override {
        if (j.isNull()) return nullptr;
        if (!j.isText()) throw FieldError("expected a sound name, found " + describeJsonType(j));
        const std::string name(j.text());
        const SoundClip* s = sounds.find(name);
        if (!s) throw FieldError("unknown sound '" + name + "'");
        return s;
    }
    bool hasMesh(const std::string& name) override { return meshes.find(name) != kNoMesh; }
    bool hasImage(const std::string& name) override { return textures.contains(name); }
    // Resolves the target and handler while loading, so a wrong name is reported with its place.
    // The target's components must already exist, which holds because setFields runs after
    // createTree.
    EventBinding binding(const SceneValue& j) override {
        const SceneValue* target = j.find("target");
        const SceneValue* callValue = j.find("call");
        if (!target || !callValue || !callValue->isText())
            throw FieldError("a binding is {\"target\": PATH, \"call\": \"Type.Handler\" | \"show\" | \"hide\"}");
        EventBinding b;
        b.target = object(*target);
        // object() accepts null, but a binding cannot do without a target, so null is refused
        // here.
        if (!b.target) throw FieldError("a binding needs a target");
        const std::string call(callValue->text());
        // These two act on the object itself and need no component, so they return before the call
        // is split at a dot.
        if (call == "show" || call == "hide") {
            b.action = call == "show" ? EventBinding::Action::Show : EventBinding::Action::Hide;
            return b;
        }
        // Splits at the first dot: "Door.open" gives the type "Door" and the handler "open".
        // Without a dot the type stays null and the throw below comes before dot + 1 is used.
        const auto dot = call.find('.');
        const TypeInfo* type = dot == std::string::npos ? nullptr : scene.types().find(call.substr(0, dot));
        if (!type) throw FieldError("binding '" + call + "': unknown component type");
        b.handler = type->handler(call.substr(dot + 1));
        if (!b.handler)
            throw FieldError("binding '" + call + "': " + type->name + " has no such handler" +
                             familyHint(type->handlerFamilies, call.substr(dot + 1)));
        // The type having the handler is not enough; the target object must carry a component of
        // that type.
        b.component = b.target->get(*type);
        if (!b.component) throw FieldError("binding '" + call + "': no " + type->name + " on '" + b.target->path() + "'");
        return b;
    }
};

// Gives null with one error added when the name is refused, the file cannot be read or its text
// does not parse. The content is not checked here; build does that.
std::shared_ptr<const SceneDoc> SceneLoader::read(const std::string& sceneName, std::vector<std::string>& errors) {
    if (!safeName(sceneName)) {
        errors.push_back("scene name '" + sceneName + "' is not a plain name");
        return nullptr;
    }
    const std::string path = sceneFilePath(contentDir_, sceneName);
    std::optional<std::string> text = readFileText(path);
    if (!text) {
        errors.push_back(path + ": cannot be read");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const SceneDoc> doc = SceneDoc::parse(std::move(*text), path, error);
    if (!doc) errors.push_back(error);
    return doc;
}

std::string SceneLoader::prefabPath(const std::string& name) const {
    return contentDir_ + "/prefabs/" + name + ".json";
}

// Gives the root of the prefab's document, read from disk on first use. The pointer holds until
// forgetChangedPrefabs drops the cache. On failure it gives null and sets the error, and nothing
// is cached, so a later call tries the file again.
const SceneValue* SceneLoader::prefab(const std::string& name, std::string& error) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return &it->second.doc->root();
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
    std::unique_ptr<const SceneDoc> doc = SceneDoc::parse(std::move(*text), path, error);
    if (!doc) return nullptr;
    if (!doc->root().isObject()) {
        error = "prefabs/" + name + ".json: expected one object";
        return nullptr;
    }
    // The entry is made only after all checks have passed, so a cached prefab has a document whose
    // root is an object.
    Prefab& p = prefabs_[name];
    const std::optional<FileStamp> stamp = stampOf(path);
    p.stamp = stamp.value_or(FileStamp{});
    // A file written 1 second ago could be written again with the same size and time stamp, so its
    // text will be compared later; for one written 10 seconds ago the stamp is enough. This also
    // covers a write that slips in between reading the text and taking the stamp, since such a
    // write is recent.
    p.compareText = !stamp || std::filesystem::file_time_type::clock::now() - stamp->written < kStampGrain;
    p.doc = std::move(doc);
    return &p.doc->root();
}

// The size and time stamp tell whether a file was written since it was read, without reading it again.
std::optional<SceneLoader::FileStamp> SceneLoader::stampOf(const std::string& path) {
    // The overloads taking an error code report a missing file through it instead of throwing;
    // either failure gives no stamp.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return FileStamp{size, written};
}

bool SceneLoader::Prefab::changedOnDisk(const std::string& path) const {
    // A file that is gone has no stamp, which differs from the stored one and so counts as
    // changed.
    if (stampOf(path) != stamp) return true;
    return compareText && readFileText(path) != doc->source();
}

// Drops the whole cache when one prefab changed, because the extents and trees of other prefabs
// may include it. Trees still in use must not be there when this runs, as their pointers would
// dangle.
void SceneLoader::forgetChangedPrefabs() {
    bool changed = false;
    // Once one change is found, the short circuit spares the remaining files a look at the disk.
    for (const auto& [name, p] : prefabs_) changed = changed || p.changedOnDisk(prefabPath(name));
    // An extent without a prefab belongs to a name that failed to load when it was measured. Its
    // file may be there by now, so this counts as a change too.
    for (const auto& [name, extent] : prefabExtents_) changed = changed || !prefabs_.count(name);
    if (!changed) return;
    prefabs_.clear();
    prefabExtents_.clear();
    // The kept trees point into the prefab documents just freed, so they cannot stay.
    lastScene_ = {};
}

SceneLoader::Where SceneLoader::Where::inside(std::string_view name) const {
    // The local path is set only within a prefab's file. Left empty, it marks nodes written by the
    // scene, and it stays empty for what lies below them.
    return {file, childPath(path, name), local.empty() ? "" : childPath(local, name), depth + 1};
}

// Counts the objects a node would expand to and its levels of nesting, without building anything.
// A prefab's extent is computed once and then reused: if one expands to 5 objects, ten instances
// add 50 while its content is walked once. This keeps the check cheap even where the expansion
// would be huge.
SceneLoader::Extent SceneLoader::measure(const SceneValue& node, const Where& at) {
    Extent e;
    // Keeps the first message only, since the places above it fail as well and would repeat it.
    auto tooDeep = [&] {
        if (tooDeep_.empty())
            tooDeep_ = at.file + ": " + at.path + ": objects and prefab instances nested deeper than " +
                       std::to_string(kMaxDepth) + " levels";
        e.height = kMaxDepth + 1;  // so that every place holding it is too deep as well
        return e;
    };
    if (at.depth > kMaxDepth) return tooDeep();
    // Broken parts count as one object here; expanding reports them.
    if (const std::string name(textOf(node, "prefab")); !name.empty()) {
        // The slot is filled in before the content is measured. A prefab that contains itself
        // finds the slot taken and does not recurse; expand reports the cycle later.
        auto [slot, fresh] = prefabExtents_.try_emplace(name);  // a prefab inside itself counts once
        Extent& p = slot->second;  // stays valid while more prefabs are measured
        // Not reported here: expand asks for the same prefab again and reports the failure with
        // its place.
        std::string error;
        if (const SceneValue* content = fresh ? prefab(name, error) : nullptr)
            p = measure(*content, {"prefabs/" + name + ".json", at.path, "", at.depth + 1});
        // The kept height may have been measured at a shallower place, so the depth of this one is
        // added. A prefab of height 5 fits at depth 1, but not at kMaxDepth - 3, where the sum is
        // kMaxDepth + 3.
        if (at.depth + 1 + p.height > kMaxDepth) return tooDeep();
        e = {p.objects, p.height + 1};
    }
    auto add = [&](const Extent& inner, std::size_t merged, int levels) {
        // Capping at one above the limit keeps the sum from overflowing however often prefabs
        // multiply, and still shows that the limit was passed.
        e.objects = std::min(e.objects + inner.objects - merged, kMaxObjects + 1);
        e.height = std::max(e.height, inner.height + levels);
    };
    if (const SceneValue* children = node.find("children"))
        for (const SceneValue& c : *children)
            if (c.isObject()) add(measure(c, at.inside(objectName(c))), 0, 1);
    if (const SceneValue* overrides = node.find("override"))
        for (const Member* m = overrides->membersBegin(); m != overrides->membersEnd(); ++m) {
            if (!m->value.isObject()) continue;
            // "Arm/Hand" has one slash, so its value lies two levels below this node.
            const int levels = 1 + static_cast<int>(std::count(m->key.begin(), m->key.end(), '/'));
            Where below = at.inside(m->key);
            // inside() added a single level for the whole path; this sets the real depth.
            below.depth = at.depth + levels;
            add(measure(m->value, below), 1, levels);  // its root merges into an existing object
        }
    return e;
}

// Reports what measure found, at most one error. Depth goes first, because measuring stops at a
// place that is too deep and the count is then incomplete.
bool SceneLoader::withinLimits(std::size_t objects, const std::string& file, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    if (!tooDeep_.empty())
        errors.push_back(tooDeep_);
    else if (objects > kMaxObjects)
        errors.push_back(file + ": expands to more than " + std::to_string(kMaxObjects) +
                         " objects (prefabs holding many of each other multiply)");
    // Cleared so that the next load does not report this one's message again.
    tooDeep_.clear();
    return errors.size() == before;
}

// Builds the merged tree of a node: the prefab's expansion first, the node's own keys over it,
// then the overrides. Keys and fields are pointers into the documents, which must outlive the
// tree. Nesting and object count are not checked here, so measure and withinLimits have to come
// first.
ExpandedObject SceneLoader::expand(const SceneValue& node, const Where& at, std::vector<std::string>& chain,
                         std::vector<std::string>& errors) {
    auto fail = [&](const std::string& field, const std::string& msg) {
        errors.push_back(at.file + ": " + at.path + ": " + field + ": " + msg);
    };
    // What this node writes itself, kept apart until the prefab below it has been expanded.
    Node own;
    for (const Member* m = node.membersBegin(); m != node.membersEnd(); ++m) {
        if (m->key == "components" && m->value.isList())
            for (const SceneValue& c : m->value) {
                Node::Part& part = own.components.emplace_back(Node::Part{&c, {}});
                for (const Member* f = c.membersBegin(); f != c.membersEnd(); ++f) part.fields.push_back(f);
            }
        else if (m->key == "components")
            own.badComponents = &m->value;
        else if (m->key != "children" && m->key != "prefab" && m->key != "override")
            own.keys.push_back(m);
    }
    // An entry that is no object is reported and left out, and the others are still expanded, so
    // one load shows several errors.
    if (const SceneValue* children = node.find("children")) {
        if (children->isList()) {
            own.children.reserve(children->size());
            for (const SceneValue& c : *children) {
                if (!c.isObject()) {
                    fail("children", "expected objects, found " + describeJsonType(c));
                    continue;
                }
                own.children.push_back(expand(c, at.inside(objectName(c)), chain, errors));
            }
        } else {
            fail("children", "expected a list, found " + describeJsonType(*children));
        }
    }
    Node out;
    if (const SceneValue* ref = node.find("prefab"); !ref) {
        out = std::move(own);
    } else {
        const std::string name(ref->text());
        std::string error;
        const SceneValue* p = nullptr;
        if (!ref->isText())
            error = "expected a prefab name, found " + describeJsonType(*ref);
        else if (std::find(chain.begin(), chain.end(), name) != chain.end())
            error = "prefab '" + name + "' contains itself";
        else
            p = prefab(name, error);
        if (!p) {
            fail("prefab", error);
            // The error is already recorded, so callers give up the load; an empty node is enough
            // for them to go on collecting errors.
            return {};
        }
        const std::string_view rootName = textOf(*p, "name");
        // The chain holds the prefabs being expanded right now. With Car in it, a Wheel that
        // contains Car is refused, while two Wheels side by side are fine, as the first is popped
        // before the second starts.
        chain.push_back(name);
        // The path goes on from the instance's place, while the local path starts anew at the
        // prefab's root. From the local path comes an origin such as "prefabs/Car.json:
        // Car/Wheel".
        out = expand(*p, {"prefabs/" + name + ".json", at.path, std::string(rootName.empty() ? ref->text() : rootName)},
                     chain, errors);
        chain.pop_back();
        // When prefab A's root is itself an instance of B and neither writes a name, the inner
        // call sets "B" and this one replaces it with "A": the outermost prefab names the object.
        if (!out.find("name")) out.prefabName = ref->text();
        mergeNode(out, std::move(own));
    }
    // The innermost prefab that wrote the object, for errors found once the scene is built.
    if (!at.local.empty() && out.origin.empty()) out.origin = at.file + ": " + at.local;
    // Runs after the merge, so an override can also reach children that this node added itself.
    if (const SceneValue* overrides = node.find("override")) {
        if (!overrides->isObject()) {
            fail("override", "expected an object of child paths");
            return out;
        }
        // In the order of their paths, so that an override of a child follows its parent's.
        std::vector<const Member*> byPath;
        for (const Member* m = overrides->membersBegin(); m != overrides->membersEnd(); ++m) byPath.push_back(m);
        // "Arm" sorts before "Arm/Hand", so a child added by the override of "Arm" is there when
        // the longer path is looked up.
        std::sort(byPath.begin(), byPath.end(), [](const Member* a, const Member* b) { return a->key < b->key; });
        for (const Member* m : byPath) {
            const std::string path(m->key);
            Node* target = findChildNode(out, path);
            if (!target)
                fail("override", "the prefab has no child '" + path + "'");
            else if (!m->value.isObject())
                fail("override", "'" + path + "': expected an object");
            else
                mergeNode(*target, expand(m->value, at.inside(path), chain, errors));
        }
    }
    return out;
}

// Creates the object, its components and its children from an expanded node. Component fields are
// left to setFields, because a field may refer to an object that comes later in the file. The node
// must stay at its address until then, since `pending` keeps pointers into it.
Object* SceneLoader::createTree(Context& ctx, const Node& node, Object* parent) {
    const SceneValue* nameValue = node.find("name");
    // A name that is no text gives an object called "Object" and an error, not the prefab's name.
    const bool badName = nameValue && !nameValue->isText();
    std::string name = "Object";
    if (nameValue && !badName)
        name = nameValue->text();
    else if (!nameValue && !node.prefabName.empty())
        name = node.prefabName;
    // Made inert so that its components do not run while their fields are still unset.
    Object& o = ctx.scene.createInertObject(name, parent);
    // Where it was written is put together only for an error: most objects have none.
    auto fail = [&](const std::string& field, const std::string& msg) {
        ctx.errors.push_back(ctx.place(o, node.origin) + ": " + field + ": " + msg);
    };
    if (badName) fail("name", "expected a text, found " + describeJsonType(*nameValue));
    std::vector<std::string_view> unknown;
    for (const Member* m : node.keys)
        if (!knownObjectKey(m->key)) unknown.push_back(m->key);
    // Sorted, so the order of the errors does not depend on which file wrote the keys.
    std::sort(unknown.begin(), unknown.end());
    for (std::string_view k : unknown) fail(std::string(k), "unknown object key");
    struct NoRefs : FieldReader {
        Object* object(const SceneValue&) override { return nullptr; }
        Material* material(const SceneValue&) override { return nullptr; }
        AnimationClip* animation(const SceneValue&) override { return nullptr; }
        const SoundClip* sound(const SceneValue&) override { return nullptr; }
        bool hasMesh(const std::string&) override { return true; }
        bool hasImage(const std::string&) override { return true; }
        EventBinding binding(const SceneValue&) override { return {}; }
    } noRefs;
    // Gives true only when the key was there and could be read. The setters below rely on it: `v`
    // is shared by three keys, and a leftover position must not end up as the rotation.
    auto read = [&](const char* key, auto& value) {
        const SceneValue* v = node.find(key);
        if (!v) return false;
        try {
            FieldTraits<std::decay_t<decltype(value)>>::read(value, *v, noRefs);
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
    if (node.badComponents) fail("components", "expected a list, found " + describeJsonType(*node.badComponents));
    for (const Node::Part& c : node.components) {
        const SceneValue* typeValue = c.find("type");
        const std::string type(typeValue ? typeValue->text() : std::string_view());
        const TypeInfo* info = ctx.scene.types().find(type);
        if (!info) {
            fail("components", c.first->isObject() ? "unknown component type '" + type + "'"
                                                   : "expected objects with a \"type\", found " + describeJsonType(*c.first));
            // The component is skipped, so its fields are not checked in this load.
            continue;
        }
        Component& comp = o.add(*info);
        ctx.pending.push_back({&comp, &c, &node.origin});
    }
    for (const Node& c : node.children) createTree(ctx, c, &o);
    return &o;
}

// Fills in the component fields, once all objects of the load have been created. A bad field adds
// an error and the loop goes on, so one run reports the problems of all the components.
void SceneLoader::setFields(Context& ctx) {
    std::vector<const Member*> fields;
    for (const auto& p : ctx.pending) {
        const TypeInfo& type = p.component->type();
        ctx.owner = &p.component->object();
        // In the order of their names, whichever file wrote them.
        fields = p.part->fields;
        std::sort(fields.begin(), fields.end(), [](const Member* a, const Member* b) { return a->key < b->key; });
        for (const Member* m : fields) {
            // createTree has already used the type to choose the component.
            if (m->key == "type") continue;
            const SceneValue& value = m->value;
            auto where = [&] {
                return ctx.place(*ctx.owner, *p.origin) + ": " + type.name + "." + std::string(m->key) + ": ";
            };
            // Handled here for all component types, before their own fields are looked up.
            if (m->key == "enabled") {
                if (value.isBool())
                    p.component->setEnabled(value.boolean);
                else
                    ctx.errors.push_back(where() + "expected true or false");
                continue;
            }
            const FieldInfo* field = type.field(m->key);
            if (!field) {
                ctx.errors.push_back(where() + "unknown field" + familyHint(type.fieldFamilies, std::string(m->key)));
                continue;
            }
            try {
                field->read(*p.component, value, ctx);
            } catch (const FieldError& e) {
                ctx.errors.push_back(where() + e.what());
            }
        }
        // Null counts as not set, so a required reference cannot be met by writing null.
        for (const FieldInfo& f : type.fields)
            if (f.required) {
                const SceneValue* v = p.part->find(f.name);
                if (!v || v->isNull())
                    ctx.errors.push_back(ctx.place(*ctx.owner, *p.origin) + ": " + type.name + "." + f.name +
                                         ": required, but the scene does not set it");
            }
    }
}

namespace {
// Reads the scene's render object over the settings passed in; a key the file leaves out keeps its
// value. This runs before the objects are created, so its reader knows materials and refuses
// objects, animations, sounds and bindings.
void readRenderSettings(Assets& assets, RenderSettings& r, const SceneValue& j, const std::string& file,
                        std::vector<std::string>& errors) {
    struct Reader : FieldReader {
        Assets& assets;
        explicit Reader(Assets& a) : assets(a) {}
        Object* object(const SceneValue&) override { throw FieldError("no objects here"); }
        Material* material(const SceneValue& n) override {
            Material* m = n.isText() ? assets.material(std::string(n.text())) : nullptr;
            if (!m) throw FieldError("unknown material " + quoted(n));
            return m;
        }
        AnimationClip* animation(const SceneValue&) override { throw FieldError("no animations here"); }
        const SoundClip* sound(const SceneValue&) override { throw FieldError("no sounds here"); }
        bool hasMesh(const std::string&) override { return false; }
        bool hasImage(const std::string&) override { return false; }
        EventBinding binding(const SceneValue&) override { throw FieldError("no bindings here"); }
        // As the file wrote a text, or what else it wrote.
        static std::string quoted(const SceneValue& n) {
            // Written as JSON, a text keeps its quotes and escapes in the message, so that a stray
            // space or an empty name can be seen.
            return n.isText() ? nlohmann::json(std::string(n.text())).dump() : describeJsonType(n);
        }
    } reader(assets);
    for (const Member* m = j.membersBegin(); m != j.membersEnd(); ++m) {
        const std::string_view k = m->key;
        const SceneValue& v = m->value;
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
            errors.push_back(file + ": render." + std::string(k) + ": " + e.what());
        }
    }
}
}  // namespace

// Builds a whole scene from a parsed document. It keeps going after most errors, to report many at
// once, and gives the scene only if none was added. The objects are still inert: unlike
// instantiate, this does not bring them to life.
std::unique_ptr<Scene> SceneLoader::build(const std::string& sceneName, std::shared_ptr<const SceneDoc> source,
                                          std::vector<std::string>& errors) {
    const std::string file = "scenes/" + sceneName + ".json";
    const std::size_t before = errors.size();
    auto scene = std::make_unique<Scene>(services_, sceneName);
    const SceneValue& doc = source->root();
    const SceneValue* objects = doc.find("objects");
    if (!objects || !objects->isList()) {
        errors.push_back(file + ": expected {\"objects\": [...]}");
        return nullptr;
    }
    for (const Member* m = doc.membersBegin(); m != doc.membersEnd(); ++m)
        if (m->key != "objects" && m->key != "render")
            errors.push_back(file + ": unknown top-level key '" + std::string(m->key) + "'");
    if (const SceneValue* render = doc.find("render")) {
        if (render->isObject())
            readRenderSettings(services_.get<Assets>(), scene->render(), *render, file, errors);
        else
            errors.push_back(file + ": render: expected an object");
    }
    // Has to come before measuring and before the last trees are looked at, because it may drop
    // the documents both of them use.
    forgetChangedPrefabs();
    std::size_t count = 0;
    for (const SceneValue& node : *objects)
        if (node.isObject()) count = std::min(count + measure(node, {file, objectName(node)}).objects, kMaxObjects + 1);
    if (!withinLimits(count, file, errors)) return nullptr;
    Context ctx(services_, *scene, file, errors);
    // The document is dereferenced last: trees that are not empty were stored together with one.
    // Comparing the text rather than the pointer lets a scene that was read again unchanged reuse
    // its trees.
    const bool again = lastScene_.scene == sceneName && !lastScene_.trees.empty() &&
                       lastScene_.doc->source() == source->source();
    if (again) {
        // Moved out rather than copied. If this build fails, the kept trees stay empty and the
        // next build expands the scene from its source.
        ctx.trees = std::move(lastScene_.trees);
        for (const Node& tree : ctx.trees) createTree(ctx, tree, nullptr);
    } else {
        lastScene_ = {};
        // Each root's origin lies in the vector's own element, so growing the vector would move it
        // away from `pending`. One place for each entry is enough, as an entry adds at most one
        // tree.
        ctx.trees.reserve(objects->size());  // `pending` points into them as they are built
        for (const SceneValue& node : *objects) {
            if (!node.isObject()) {
                errors.push_back(file + ": objects: expected objects, found " + describeJsonType(node));
                continue;
            }
            std::vector<std::string> chain;
            ctx.trees.push_back(expand(node, {file, objectName(node)}, chain, errors));
            createTree(ctx, ctx.trees.back(), nullptr);
        }
    }
    setFields(ctx);
    // Compares with the count at the start, because the caller's list may already hold errors of
    // its own.
    if (errors.size() != before) return nullptr;
    // Reused trees point into the document kept with them, not into the new one of the same text,
    // so that document must stay when the trees were reused.
    if (!again) {
        lastScene_.scene = sceneName;
        lastScene_.doc = std::move(source);
    }
    lastScene_.trees = std::move(ctx.trees);
    return scene;
}

// Adds one prefab to an existing scene, under the parent or at the top when it is null. A cached
// prefab is used without looking at its file again; checking for changes is left to build.
Object* SceneLoader::instantiate(Scene& scene, const std::string& prefabName, Object* parent,
                                 std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    const std::string file = "prefabs/" + prefabName + ".json";
    Context ctx(services_, scene, file, errors);
    std::vector<std::string> chain;
    const Where at{file, parent ? parent->path() + "/" + prefabName : prefabName};
    // A made-up node, as if a file had written {"prefab": NAME}, takes the same way through
    // measure and expand as one from a scene. It points at `ref` and at the characters of
    // `prefabName`, so both must last as long as the trees here.
    const Member ref{"prefab", textValue(prefabName)};
    SceneValue instance;
    instance.kind = SceneValue::Kind::Object;
    instance.count = 1;
    instance.members = &ref;
    if (!withinLimits(measure(instance, at).objects, file, errors)) return nullptr;
    ctx.trees.push_back(expand(instance, at, chain, errors));
    // Stops before any object is made, unlike build: this scene is already in use, while build can
    // throw its own away.
    if (errors.size() != before) return nullptr;
    Object* root = createTree(ctx, ctx.trees.back(), parent);
    setFields(ctx);
    if (errors.size() != before) {
        scene.destroy(*root);  // never went live: nothing runs
        return nullptr;
    }
    // Comes last, so that components start with their fields and references set.
    scene.bringToLife(*root);
    return root;
}

}  // namespace eng
