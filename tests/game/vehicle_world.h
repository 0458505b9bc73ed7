#pragma once
// A live scene with the game's component types, for police car fixtures built by code.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/core/Object.h"
#include "game/Registry.h"
#include "tests/engine/EngineTestKit.h"
#include "tests/game/game_content.h"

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

// The game's own content folder and content.
class ContentWorld {
public:
    ContentWorld() : engine(types_, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR) {
        engine.setLinkOpener([](const std::string&) {});
        testkit::loadGameContent(engine);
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
    eng::TypeRegistry types_ = testkit::registry(game::registerGameTypes);

public:
    eng::Engine engine;
};

}  // namespace vehicle_test
