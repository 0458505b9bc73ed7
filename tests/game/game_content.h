#pragma once
// The game's content for an engine under test, as the game loads it before its first scene: the
// models, the advertising and its pictures, the material and animation files of content/assets,
// and silent stand-ins for the sounds the build generates (only their names matter here). Then a
// fixture with the game's own scenes, driven by scenario steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/scenario/ScenarioRunner.h"
#include "game/Registry.h"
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
    game::registerOutfits(engine.textures(), engine.assets());
    game::prepareAds(engine);
    game::registerShopPictures(engine);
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

// Plays scenario steps; a failing step fails the test, fatally (for ASSERT_NO_FATAL_FAILURE), with
// the runner's report.
inline void play(eng::Engine& engine, const std::string& steps) {
    std::ostringstream out;
    eng::ScenarioRunner runner(engine, out);
    if (runner.runText(steps, "steps") != 0) FAIL() << out.str();
}

// The game's types, content folder and content, with saved state in memory and links that open
// nothing.
class GameFixture : public ::testing::Test {
protected:
    GameFixture() : engine_(types_, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR) {
        engine_.setLinkOpener([](const std::string&) {});
        loadGameContent(engine_);
    }

    void play(const std::string& steps) { testkit::play(engine_, steps); }
    eng::Object& object(const std::string& path) {
        eng::Object* o = engine_.scene()->find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

    eng::TypeRegistry types_ = registry(game::registerGameTypes);
    eng::Engine engine_;
};

}  // namespace testkit
