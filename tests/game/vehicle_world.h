#pragma once
// A live scene with the game's component types, for police car fixtures built by code.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/audio/Wav.h"
#include "engine/core/Object.h"
#include "game/Registry.h"
#include "tests/engine/EngineTestKit.h"

namespace vehicle_test {

class World : public testkit::TestEngine {
public:
    World() : TestEngine(game::registerGameTypes) { emptyScene(); }

    // The object at a scene path, made along with any missing parents.
    eng::Object& at(const std::string& path) {
        eng::Object* parent = nullptr;
        std::stringstream parts(path);
        std::string part;
        while (std::getline(parts, part, '/')) {
            eng::Object* next = parent ? parent->child(part) : scene().find(part);
            parent = next ? next : &scene().createObject(part, parent);
        }
        return *parent;
    }
    eng::Object& hidden(const std::string& path) {
        eng::Object& o = at(path);
        o.setActive(false);
        return o;
    }
    // A looping sound, so that `isPlaying` tells whether it was started and not stopped.
    eng::SoundSource& sound(const std::string& path) {
        auto& s = at(path).add<eng::SoundSource>();
        s.clip = &clip_;
        s.loop = true;
        return s;
    }
    void start() { engine().runPendingStarts(); }
    void seconds(double s, float dt = 1.f / 60) { frames(static_cast<int>(s / dt + 0.5), dt); }
    void setInt(const std::string& key, int value) { engine().prefs().setInt(key, value); }

private:
    eng::SoundClip clip_{"tick", 100, std::vector<std::int16_t>(10)};
};

// The game's own content folder, with silent stand-ins for the sounds the build generates.
class ContentWorld {
public:
    ContentWorld() : engine(types_, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR) {
        eng::registerEngineTypes(types_);
        game::registerGameTypes(types_);
        engine.setLinkOpener([](const std::string&) {});
        eng::SoundClip silence;
        silence.samples.assign(441, 0);
        for (const char* name : {"beep", "buzzer", "cash", "city", "click", "crash", "engine", "finish", "handcuffs",
                                 "horn", "music", "radio1", "radio2", "radio3", "rain", "signal_tick", "siren_wail",
                                 "siren_yelp", "thunder", "whistle"})
            eng::saveWav(sounds_.path() + "/" + name + ".wav", silence);
        engine.sounds().loadDirectory(sounds_.path(), [](const std::string& e) { ADD_FAILURE() << e; });
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(std::string(DEVRIYE_CONTENT_DIR) + "/assets"))
            if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) EXPECT_EQ(engine.assets().loadFile(f.string()), "");
    }

    void load(const std::string& scene) {
        engine.loadScene(scene);
        engine.frame(0);
        ASSERT_TRUE(engine.loadErrors().empty()) << testkit::joined(engine.loadErrors());
        engine.runPendingStarts();
    }
    eng::Object& at(const std::string& path) {
        eng::Object* o = engine.scene()->find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

private:
    testkit::TempDir sounds_;
    eng::TypeRegistry types_;

public:
    eng::Engine engine;
};

}  // namespace vehicle_test
