#pragma once
// The game's content for an engine under test, as the game loads it before its first scene: the
// models, the advertising and its pictures, the material and animation files of content/assets,
// and silent stand-ins for the sounds the build generates (only their names matter here).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "engine/app/Engine.h"
#include "engine/render/Mesh.h"
#include "game/ads/HouseAds.h"
#include "game/content/Models.h"
#include "game/garage/ShopPictures.h"
#include "game/vehicle/HudIcons.h"
#include "tests/engine/EngineTestKit.h"

namespace testkit {

inline const char* const kGameSoundNames[] = {
    "beep",  "buzzer", "cash",   "city",        "click",       "crash",      "engine",  "finish",  "handcuffs", "horn",
    "music", "radio1", "radio2", "radio3", "radio_static", "rain",        "signal_tick", "siren_wail", "siren_yelp", "thunder",
    "whistle"};

inline void loadGameContent(eng::Engine& engine) {
    static const eng::MeshLibrary models = [] {
        eng::MeshLibrary library;
        game::registerModels(library);
        return library;
    }();
    engine.meshes() = models;
    game::prepareAds(engine);
    game::registerShopPictures(engine.textures());
    game::registerHudIcons(engine.textures());

    const TempDir sounds;
    eng::SoundClip silence;
    silence.samples.assign(4410, 0);
    for (const char* name : kGameSoundNames) eng::saveWav(sounds.file(std::string(name) + ".wav"), silence);
    engine.sounds().loadDirectory(sounds.path(), [](const std::string& e) { ADD_FAILURE() << e; });

    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(DEVRIYE_CONTENT_DIR) + "/assets"))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) EXPECT_EQ(engine.assets().loadFile(f.string()), "");
}

}  // namespace testkit
