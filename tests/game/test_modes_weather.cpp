// Free-drive weather on the real gameplay scene: which preset each hand-over picks, what each
// preset does to the sky, light, fog and objects, and the thunder's timing. Cases that need
// another scene value of `yazi` play a copy of the content with that value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/save/MemoryPrefStore.h"
#include "game/Registry.h"
#include "tests/game/game_content.h"

namespace {

namespace fs = std::filesystem;

// The gameplay scene's content with its weather controller's `yazi` set to `yazi`.
void copyContentWithYazi(const fs::path& into, int yazi) {
    fs::copy(DEVRIYE_CONTENT_DIR, into, fs::copy_options::recursive);
    const fs::path scene = into / "scenes" / "OyunYedek.json";
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(std::ifstream(scene));
    for (auto& o : doc["objects"])
        if (o.value("name", "") == "HavaDurumuNew") o["components"][0]["yazi"] = yazi;
    std::ofstream(scene) << doc.dump();
}

class Weather : public ::testing::Test {
protected:
    // Starts the gameplay scene with these keys (absent when not given).
    void start(std::optional<int> startGO, std::optional<int> weather, std::optional<int> sceneYazi = std::nullopt) {
        std::string dir = DEVRIYE_CONTENT_DIR;
        if (sceneYazi) {
            copy_ = std::make_unique<testkit::TempDir>();
            copyContentWithYazi(fs::path(copy_->path()) / "content", *sceneYazi);
            dir = copy_->path() + "/content";
        }
        engine_ = std::make_unique<eng::Engine>(types_, std::make_unique<eng::MemoryPrefStore>(), dir);
        testkit::loadGameContent(*engine_);
        sky()->setFloat("_Exposure", 0.5f);  // left by an earlier scene: the presets that keep it show it
        engine_->prefs().setInt("KontrollerFirst", 1);  // past the first-entry control chooser, which stops time
        if (startGO) engine_->prefs().setInt("StartGO", *startGO);
        if (weather) engine_->prefs().setInt("FreeDriveWeather", *weather);
        play("load OyunYedek");
    }
    void play(const std::string& steps) { testkit::play(*engine_, steps); }
    eng::Material* sky() { return engine_->assets().material("Sky"); }
    eng::RenderSettings& look() { return engine_->scene()->render(); }
    bool shown(const std::string& path) { return engine_->scene()->find(path)->activeSelf(); }

    eng::TypeRegistry types_ = testkit::registry(game::registerGameTypes);
    std::unique_ptr<testkit::TempDir> copy_;
    std::unique_ptr<eng::Engine> engine_;
};

void expectColor(eng::Color actual, eng::Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

struct PresetCase {
    const char* name;
    std::optional<int> startGO, weather, sceneYazi;
    const char* skyMaterial;
    float exposure;
    std::optional<eng::Color> ambient;  // none: the scene's own
    bool day, night, rain, sun;
};

TEST_F(Weather, EachHandOverAppliesItsPreset) {
    const eng::Color kSceneAmbient{0.45f, 0.45f, 0.5f, 1};
    const std::vector<PresetCase> cases = {
        {"fresh store: day", std::nullopt, std::nullopt, std::nullopt, "Sky", 1, std::nullopt, true, false, false, true},
        {"free drive by day", 0, 0, std::nullopt, "Sky", 1, std::nullopt, true, false, false, true},
        {"free drive at night", 0, 1, std::nullopt, "Sky", 0.2f, eng::Color{0.3f, 0.3f, 0.3f, 0.3f}, false, true, false, false},
        {"free drive in the rain", 0, 2, std::nullopt, "RainSky", 0.38f, std::nullopt, true, false, true, false},
        {"weather 3 keeps the scene's blue night", 0, 3, 3, "Sky", 0.2f,
         eng::Color{0.3533737f, 0.3533737f, 0.6323529f, 1}, false, true, false, false},
        {"a race plays the scene's fog", 1, 1, 4, "Sky", 0.5f, eng::Color{0.38f, 0.52f, 0.72f, 0.3f}, false, false, false, true},
        {"yazi 5 leaves both cities hidden", 1, std::nullopt, 5, "Sky", 0.5f, std::nullopt, false, false, false, true},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.startGO, c.weather, c.sceneYazi);
        ASSERT_NE(look().sky, nullptr);
        EXPECT_EQ(look().sky->name, c.skyMaterial);
        EXPECT_FLOAT_EQ(look().sky->getFloat("_Exposure"), c.exposure);
        expectColor(look().ambient, c.ambient.value_or(kSceneAmbient));
        EXPECT_EQ(shown("CityDay"), c.day);
        EXPECT_EQ(shown("CityNight"), c.night);
        EXPECT_EQ(shown("Yagmur"), c.rain);
        EXPECT_EQ(shown("YagmurSes"), c.rain);
        EXPECT_EQ(shown("Cars/test/PoliceCar1/YagmurAraba"), c.rain);
        EXPECT_EQ(shown("Gunes"), c.sun);
        EXPECT_FLOAT_EQ(look().sunIntensity, c.sun ? 1.f : 0.f);
    }
}

TEST_F(Weather, FogThickensAndGreysTheFog) {
    start(0, 3, 4);
    EXPECT_TRUE(look().fog);
    expectColor(look().fogColor, {143 / 255.f, 143 / 255.f, 143 / 255.f, 100 / 255.f});
    EXPECT_GT(look().fogDensity, 0.02f);  // thick enough to hide the far blocks
}

// The night city switches on the lamps and headlamps that sit on the lamps and cars themselves.
TEST_F(Weather, NightSwitchesOnTheCitysLights) {
    for (int weather : {0, 1}) {
        SCOPED_TRACE(weather);
        start(0, weather);
        const bool night = weather == 1;
        EXPECT_EQ(shown("City/Lambalar/Lamba1/GeceIsik"), night);
        EXPECT_EQ(shown("BotCars/BotAraba1/BotCarTaxi/GeceIsik"), night);
    }
}

TEST_F(Weather, ThunderFlashesEvery25Point4Seconds) {
    start(0, 2);
    const eng::Color blue{0.317f, 0.4078f, 0.847f, 0.3f}, white{1, 0.9558824f, 0.9558824f, 0.3f};
    const eng::Color grey{0.6392157f, 0.6392157f, 0.6392157f, 0.6392157f}, scene{0.45f, 0.45f, 0.5f, 1};
    play("seconds 3.9");
    expectColor(look().ambient, scene);  // the rain keeps the scene's light until the first flash
    double now = 3.9;
    for (double flash : {4.0, 29.4, 54.8}) {
        SCOPED_TRACE(flash);
        play("seconds " + std::to_string(flash + 0.05 - now));
        expectColor(look().ambient, blue);
        play("expect playing HavaDurumuNew/Gok true");  // the clap's stand-in lasts 0.1 s
        play("seconds 0.2");
        expectColor(look().ambient, white);
        play("seconds 0.2");
        expectColor(look().ambient, grey);
        play("seconds 20");
        expectColor(look().ambient, grey);
        now = flash + 20.45;
    }
}

// The menu sets the shared sky back to full brightness after a night drive.
TEST_F(Weather, MenuBrightensTheSkyAfterANightDrive) {
    start(0, 1);
    ASSERT_FLOAT_EQ(sky()->getFloat("_Exposure"), 0.2f);
    play("load Garage");
    EXPECT_FLOAT_EQ(sky()->getFloat("_Exposure"), 1.f);
}

}  // namespace
