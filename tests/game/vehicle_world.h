#pragma once
// A live scene with the game's component types, for police car fixtures built by code.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/audio/SoundSource.h"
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

}  // namespace vehicle_test
