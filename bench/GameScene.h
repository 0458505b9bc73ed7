#pragma once
// The game as the benchmarks play it: its types, content, models, pictures and sounds in an
// engine with a saved state in memory, headless. One place for what each benchmark of a real scene needs.
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace bench {

class GameScene {
public:
    GameScene();
    eng::Engine& engine() { return *engine_; }
    // Loads the scene and runs its set-up and first frame, as the player waits for it; load
    // errors go to standard error. False when the scene is not there afterwards.
    bool load(const std::string& scene);
    // Frames of 1/60 s of play.
    void play(int frames);

private:
    eng::TypeRegistry types_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace bench
