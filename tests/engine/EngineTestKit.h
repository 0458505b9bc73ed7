#pragma once
// What tests share: a fresh temporary folder, a type registry with the engine's types plus a
// test's own, and a small engine with saved state in memory and content (scenes, prefabs)
// written as JSON text into its own folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/core/Scene.h"

namespace testkit {

// A fresh folder, removed with everything in it afterwards, even what a test locked.
class TempDir {
public:
    TempDir() {
        std::string pattern = ::testing::TempDir() + "devriye-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
        path_ = pattern;
        // Open to all, so a check run without root rights can reach it.
        namespace fs = std::filesystem;
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        for (const auto& entry : fs::recursive_directory_iterator(path_, error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

using AddTypes = std::function<void(eng::TypeRegistry&)>;

// The engine's component types, then the test's own.
inline eng::TypeRegistry registry(const AddTypes& addTypes = {}) {
    eng::TypeRegistry types;
    eng::registerEngineTypes(types);
    if (addTypes) addTypes(types);
    return types;
}

class TestEngine {
public:
    explicit TestEngine(const AddTypes& addTypes = {})
        : types_(registry(addTypes)), engine_(types_, std::make_unique<eng::MemoryPrefStore>(), dir_.path()) {
        engine_.setLinkOpener([this](const std::string& url) { opened.push_back(url); });
    }

    eng::Engine& engine() { return engine_; }
    eng::TypeRegistry& types() { return types_; }
    eng::Scene& scene() { return *engine_.scene(); }
    const std::string& contentDir() const { return dir_.path(); }

    // Writes a content file, e.g. write("prefabs/Car.json", "{...}").
    void write(const std::string& relativePath, const std::string& text) {
        const std::filesystem::path path = dir_.path() + "/" + relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void writeScene(const std::string& name, const std::string& objectsJson) {
        write("scenes/" + name + ".json", "{\"objects\": " + objectsJson + "}");
    }

    // Loads a scene the way the game does (at the end of a frame); returns the load's errors.
    std::vector<std::string> load(const std::string& name) {
        engine_.loadScene(name);
        engine_.frame(0);
        return engine_.loadErrors();
    }
    // A live scene without objects, for tests that build their objects in code.
    eng::Scene& emptyScene(const std::string& name = "Empty") {
        writeScene(name, "[]");
        load(name);
        return scene();
    }
    // A silent sound of the given length, known to the engine by name.
    const eng::SoundClip& addSound(const std::string& name, float seconds) {
        eng::SoundClip clip;
        clip.name = name;
        clip.sampleRate = 8000;
        clip.samples.assign(static_cast<std::size_t>(seconds * 8000), 0);
        const std::string dir = dir_.path() + "/sounds";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(eng::saveWav(dir + "/" + name + ".wav", clip));
        engine_.sounds().loadDirectory(dir, {});
        return *engine_.sound(name);
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine_.frame(dt);
    }

    std::vector<std::string> opened;  // links handed to the opener

private:
    TempDir dir_;
    eng::TypeRegistry types_;
    eng::Engine engine_;
};

// Every error joined, for readable failure messages.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

}  // namespace testkit
