#pragma once
// Scene files: content/scenes/NAME.json, with prefabs in content/prefabs/NAME.json.
//
// {
//   "render": {"sky": "Sky", "ambient": [0.4, 0.4, 0.45], "fog": true, "fogColor": [...], "fogDensity": 0.01},
//   "objects": [
//     {"name": "Canvas", "tag": "Untagged", "active": true, "position": [0, 0, 0], "rotation": [0, 90, 0],
//      "scale": [1, 1, 1],
//      "components": [{"type": "Button", "onClick": [{"target": "Game", "call": "Genel.Pause"}]}],
//      "children": [...]},
//     {"prefab": "BotCar", "name": "BotAraba1", "position": [...],
//      "components": [{"type": "Waypoints", "speed": 8}],           (merged into the prefab's own)
//      "override": {"Body/Glass": {"active": false}}}              (merged into a prefab child)
//   ]
// }
//
// Object references are paths from a root ("Canvas/Pause"), or relative to the component's object
// when they start with "./" or "../". Bindings call "Type.Handler" on the target, or "show"/"hide"
// it. Anything unknown or unresolved is an error naming the file, the object path and the field.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneDoc.h"

namespace eng {

class Scene;
class Object;
class Services;

// An object with every prefab instance in it replaced by the prefab's merged content. Its
// parts point into the documents the loader keeps (the scene's and the prefabs'), so that
// expanding copies no values.
struct ExpandedObject {
    using Member = SceneValue::Member;
    std::vector<const Member*> keys;  // name, tag, position, ...: each as last written
    std::string_view prefabName;      // the object's name when it has none of its own
    struct Part {                     // a component
        const SceneValue* first;      // as first written, for errors
        std::vector<const Member*> fields;  // "type" and the fields, each as last written
        const SceneValue* find(std::string_view key) const;
    };
    std::vector<Part> components;
    const SceneValue* badComponents = nullptr;  // "components" written as something other than a list
    std::vector<ExpandedObject> children;
    std::string origin;  // "prefabs/NAME.json: PATH" of the innermost prefab that wrote it, or ""
    const SceneValue* find(std::string_view key) const;
    std::string_view name() const;  // "" when its name is not a text
};

class SceneLoader {
public:
    // Limits that keep a broken or hostile file from exhausting the stack or the memory.
    static constexpr int kMaxDepth = 256;  // objects and prefab instances inside each other
    static constexpr std::size_t kMaxObjects = 200000;  // in one scene or prefab, once expanded

    // `services` holds the Engine, the TypeRegistry, Assets and the SoundLibrary.
    SceneLoader(Services& services, std::string contentDir)
        : services_(services), contentDir_(std::move(contentDir)) {}

    // nullptr (and errors) when the file cannot be read or is not valid JSON.
    std::shared_ptr<const SceneDoc> read(const std::string& sceneName, std::vector<std::string>& errors);
    // A scene with every object inert; nullptr (and errors) if anything in the file is wrong.
    std::unique_ptr<Scene> build(const std::string& sceneName, std::shared_ptr<const SceneDoc> doc,
                                 std::vector<std::string>& errors);
    // A live copy of a prefab under `parent` (a root when null); nullptr (and errors) on failure.
    Object* instantiate(Scene& scene, const std::string& prefab, Object* parent, std::vector<std::string>& errors);

private:
    struct Context;
    // Where a node was written, for errors: its file, the object path it makes, its path inside
    // the prefab file it comes from ("" for a scene's own objects) and how many objects and
    // prefab instances hold it.
    struct Where {
        std::string file, path, local;
        int depth = 0;
        Where inside(std::string_view name) const;  // of a child or an overridden descendant
    };
    // `chain` holds the prefabs being expanded, to catch one that contains itself.
    ExpandedObject expand(const SceneValue& node, const Where& at, std::vector<std::string>& chain,
                std::vector<std::string>& errors);
    // What expanding a node makes: its objects (at most kMaxObjects + 1) and the levels of
    // objects and prefab instances below it. Measured once per prefab, so that a file which
    // would exhaust the stack or the memory is refused before anything is built.
    struct Extent {
        std::size_t objects = 1;
        int height = 0;
    };
    Extent measure(const SceneValue& node, const Where& at);
    std::string prefabPath(const std::string& name) const;
    const SceneValue* prefab(const std::string& name, std::string& error);
    // Prefabs are parsed and measured once and kept for later loads; a prefab file
    // changed since, or one that could not be read then, drops them all (what was measured of one
    // includes the prefabs inside it) and the last scene's expansion.
    void forgetChangedPrefabs();
    // After measuring: false, with the error, when what was measured is too large to build.
    bool withinLimits(std::size_t objects, const std::string& file, std::vector<std::string>& errors);
    Object* createTree(Context& ctx, const ExpandedObject& node, Object* parent);
    void setFields(Context& ctx);

    Services& services_;
    std::string contentDir_;
    struct FileStamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        bool operator==(const FileStamp&) const = default;
    };
    // nullopt when the file is not there.
    static std::optional<FileStamp> stampOf(const std::string& path);
    struct Prefab {
        FileStamp stamp;  // of the file as it was parsed
        // Only for a file written just before it was read: written again as quickly with the same
        // size, its stamp would not change.
        bool compareText = false;
        std::unique_ptr<const SceneDoc> doc;
        bool changedOnDisk(const std::string& path) const;
    };
    std::unordered_map<std::string, Prefab> prefabs_;
    std::unordered_map<std::string, Extent> prefabExtents_;
    // The last scene built without errors, expanded: built again from here while neither its
    // file nor a prefab has changed.
    struct Expanded {
        std::string scene;
        std::shared_ptr<const SceneDoc> doc;
        std::vector<ExpandedObject> trees;
    };
    Expanded lastScene_;
    std::string tooDeep_;  // the first place measured that nests too deep
};

// The path of a scene or prefab file.
std::string sceneFilePath(const std::string& contentDir, const std::string& sceneName);

}  // namespace eng
