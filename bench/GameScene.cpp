#include "GameScene.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "engine/app/EngineTypes.h"
#include "engine/save/MemoryPrefStore.h"
#include "game/Registry.h"

namespace bench {

GameScene::GameScene() {
    eng::registerEngineTypes(types_);
    game::registerGameTypes(types_);
    engine_ = std::make_unique<eng::Engine>(types_, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR);
    const auto report = [](const std::string& e) { std::cerr << e << "\n"; };
    std::vector<std::filesystem::path> assets;
    for (const auto& e : std::filesystem::directory_iterator(std::string(DEVRIYE_CONTENT_DIR) + "/assets"))
        if (e.path().extension() == ".json") assets.push_back(e.path());
    std::sort(assets.begin(), assets.end());
    for (const auto& a : assets)
        if (const std::string error = engine_->assets().loadFile(a.string()); !error.empty()) report(error);
    // Nothing is heard headless: the clips keep their names and lengths, as in the game.
    engine_->sounds().loadDirectory(DEVRIYE_SOUND_DIR, report, eng::SoundData::LengthOnly);
    // What the game prepares before its first scene.
    game::prepareGame(*engine_);
}

bool GameScene::load(const std::string& scene) {
    engine_->loadScene(scene);
    engine_->frame(0);  // replaces the scene at its end
    engine_->frame(0);  // sets it up and plays its first frame
    for (const auto& e : engine_->loadErrors()) std::cerr << e << "\n";
    return engine_->scene() && engine_->sceneName() == scene;
}

void GameScene::play(int frames) {
    for (int i = 0; i < frames; ++i) engine_->frame(1.f / 60);
}

}  // namespace bench
