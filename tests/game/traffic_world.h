#pragma once
// A live, empty scene to build traffic fixtures in by code, and helpers to run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/core/Scene.h"
#include "game/Registry.h"
#include "tests/engine/EngineTestKit.h"

namespace traffic_test {

inline const eng::TypeRegistry& types() {
    static const eng::TypeRegistry registry = testkit::registry(game::registerGameTypes);
    return registry;
}

// A folder of this test program's own, removed when the program ends.
inline std::filesystem::path tempFolder(const std::string& name) {
    static const testkit::TempDir root;
    const auto path = std::filesystem::path(root.path()) / name;
    std::filesystem::create_directories(path);
    return path;
}

class World {
public:
    explicit World(const std::string& contentDir = emptyContent())
        : engine(types(), std::make_unique<eng::MemoryPrefStore>(), contentDir) {}

    // Loads a scene of the content folder and runs its set-up calls.
    void load(const std::string& scene) {
        engine.loadScene(scene);
        engine.frame(0);
        engine.runPendingStarts();
    }

    eng::Scene& scene() { return *engine.scene(); }

    eng::Object& object(const std::string& name, eng::Vec3 position = eng::Vec3(0), const std::string& tag = "Untagged",
                        eng::Object* parent = nullptr) {
        if (!engine.scene()) load("Empty");
        eng::Object& o = scene().createObject(name, parent);
        o.setTag(tag);
        o.setPosition(position);
        return o;
    }

    void frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    void seconds(double s, float dt = 1.f / 60) { frames(static_cast<int>(s / dt + 0.5), dt); }

    eng::Engine engine;

private:
    static std::string emptyContent() {
        static const std::string dir = [] {
            const auto d = tempFolder("content");
            std::filesystem::create_directories(d / "scenes");
            std::ofstream(d / "scenes" / "Empty.json") << R"({"objects": []})";
            return d.string();
        }();
        return dir;
    }
};

}  // namespace traffic_test
