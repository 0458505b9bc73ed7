// The language tables and the labels that follow "dilSec", the reward calendar under a finger,
// and the buttons of both scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/Language.h"
#include "game/flow/Texts.h"
#include "tests/game/game_content.h"

namespace {

const std::string kContent = DEVRIYE_CONTENT_DIR;

nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// Every "key" of a TextKey in a content file.
void collectTextKeys(const nlohmann::json& j, std::set<std::string>& keys) {
    if (j.is_object()) {
        if (j.value("type", "") == "TextKey" && j.contains("key")) keys.insert(j["key"].get<std::string>());
        for (const auto& [name, value] : j.items()) collectTextKeys(value, keys);
    } else if (j.is_array()) {
        for (const auto& value : j) collectTextKeys(value, keys);
    }
}

// A key in one language only would leave a label unchanged in the other; a key a scene names but
// no table has would never change at all.
TEST(LanguageTables, BothLanguagesHaveEveryKeyTheScenesName) {
    const nlohmann::json tr = readJson(kContent + "/texts/tr.json"), en = readJson(kContent + "/texts/en.json");
    std::set<std::string> trKeys, enKeys;
    for (const auto& [key, text] : tr.items()) {
        trKeys.insert(key);
        EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << "tr: " << key;
    }
    for (const auto& [key, text] : en.items()) {
        enKeys.insert(key);
        EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << "en: " << key;
    }
    EXPECT_EQ(trKeys, enKeys);

    std::set<std::string> used;
    for (const char* folder : {"/scenes", "/prefabs"})
        for (const auto& e : std::filesystem::directory_iterator(kContent + folder))
            if (e.path().extension() == ".json") collectTextKeys(readJson(e.path()), used);
    for (const std::string& key : used) EXPECT_TRUE(enKeys.count(key)) << "no text for the key '" << key << "'";
}

TEST(LanguageTables, MissingKeyOrTableLeavesTheLabelWithADiagnostic) {
    const testkit::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/texts");
    std::ofstream(dir.path() + "/texts/en.json") << R"({"a": "A", "n": 5})";
    std::ofstream(dir.path() + "/texts/tr.json") << R"(["not", "an", "object"])";
    eng::LogCapture log;
    ASSERT_NE(game::gameText(dir.path(), game::Dil::English, "a"), nullptr);
    EXPECT_EQ(*game::gameText(dir.path(), game::Dil::English, "a"), "A");
    EXPECT_EQ(game::gameText(dir.path(), game::Dil::English, "n"), nullptr);
    EXPECT_TRUE(log.contains("text 'n' is not a text"));
    EXPECT_EQ(game::gameText(dir.path(), game::Dil::English, "b"), nullptr);
    EXPECT_TRUE(log.contains("no text 'b'"));
    EXPECT_EQ(game::gameText(dir.path(), game::Dil::Turkish, "a"), nullptr);
    EXPECT_TRUE(log.contains("expected an object"));
    EXPECT_EQ(game::gameText(dir.path() + "/nowhere", game::Dil::English, "a"), nullptr);
    EXPECT_EQ(game::gameText(dir.path(), game::Dil::None, "a"), nullptr);
}

struct MenuText {
    int label;
    const char* turkish;
    const char* english;
};

// The menu's 48 labels, letter for letter.
const MenuText kMenuTexts[] = {
    {1, "DIL", "LANGUAGE"}, {2, "CIKIS", "QUIT"}, {3, "DAHA", "MORE"}, {4, "PUAN VER", "RATE US"},
    {5, "GARAJ", "GARAGE"}, {6, "OYNA", "PLAY"}, {7, "GERI", "BACK"}, {8, "RENK", "PAINT"},
    {9, "CAMLAR", "WINDOW"}, {10, "RUZGARLIK", "SPOILERS"}, {11, "TEKER", "WHEELS"}, {12, "PLAKA", "PLATE"},
    {13, "Satın Alacak Mısın?", "Do You Want to Buy?"}, {14, "Satın Alacak Mısın?", "Do You Want to Buy?"},
    {15, "Satın Alacak Mısın?", "Do You Want to Buy?"}, {16, "Satın Alacak Mısın?", "Do You Want to Buy?"},
    {17, "Hayır", "NO"}, {18, "Evet", "YES"}, {19, "Hayır", "NO"}, {20, "Evet", "YES"},
    {21, "Hayır", "NO"}, {22, "Evet", "YES"}, {23, "Hayır", "NO"}, {24, "Evet", "YES"},
    {25, "YARIS PISTI", "RACE TRACK"}, {26, "SERBEST", "FREE MAP"}, {27, "PARK", "PARKING"},
    {28, "RAMPALAR", "RAMPS"}, {29, "GERI", "BACK"}, {30, "GERI", "BACK"}, {31, "OYNA", "PLAY"},
    {32, "GUNLUK ALTIN KAZAN", "DAILY REWARD"}, {33, "Gün 1", "Day 1"}, {34, "Gün 2", "Day 2"},
    {35, "Gün 3", "Day 3"}, {36, "Gün 4", "Day 4"},
    {37, "Hergün gel ve altın kazan", "Come everyday and earn coins"},
    {38, "Tebrikler! Yarın tekrar gel ve daha fazla altın kazan.",
     "Congratulations! Come back tomorrow and earn more coins."},
    {39, "Yeterli altının yok :(", "You don't have enough coin :("}, {40, "Bedava Altın", "Get Free Coins"},
    {41, "Satın Alacak Mısın?", "Do You Want to Buy?"}, {42, "Hayır", "NO"}, {43, "Evet", "YES"},
    {44, "CIKARTMA", "STICKERS"}, {45, "TOPLAMA", "CHECKPOINT"}, {46, "KAMBER", "CAMBER"},
    {47, "ARKAYAZI", "BACKTEXT"}, {48, "ISIKLAR", "LIGHTS"},
};

using PlayedScenes = testkit::GameFixture;

// English stored, then one press of the switch: each of the 48 labels in both languages. A
// label the menu has no place for yet gets a stand-in, so that every text is checked.
TEST_F(PlayedScenes, EveryMenuLabelInBothLanguages) {
    play("set int dilSec 2\nload Garage");
    auto* language = engine_.scene()->findComponent<game::Language>();
    ASSERT_NE(language, nullptr);
    for (const MenuText& t : kMenuTexts) {
        eng::Label*& label = language->text[static_cast<std::size_t>(t.label - 1)];
        if (!label) label = &engine_.scene()->createObject("StandIn").add<eng::Label>();
    }
    // Re-applies English to the stand-ins too, and leaves the switch where it was.
    language->lang = 0;
    language->languageChange();
    for (const MenuText& t : kMenuTexts) EXPECT_EQ(language->text[t.label - 1]->text, t.english) << "label " << t.label;
    play("press Canvas/MainMenu/LanguageButton\nexpect int dilSec 1");
    for (const MenuText& t : kMenuTexts) EXPECT_EQ(language->text[t.label - 1]->text, t.turkish) << "label " << t.label;
}

// The switch's state as only a scene can set it: nothing applied, nothing written.
TEST_F(PlayedScenes, SwitchStateOutOfRangeAppliesNothing) {
    play("set int dilSec 2\nload Garage\nset int dilSec 5");
    auto* language = engine_.scene()->findComponent<game::Language>();
    language->lang = 7;
    play("press Canvas/MainMenu/LanguageButton\nexpect int dilSec 5\nexpect text Canvas/MainMenu/QuitButton \"QUIT\"");
    EXPECT_EQ(language->lang, 7);
}

// A button bound to nothing is a dead end for the player; one whose feature is not built yet
// shows a coming-soon note instead.
TEST_F(PlayedScenes, EveryButtonOfBothScenesIsBound) {
    for (const char* scene : {"Garage", "OyunYedek"}) {
        play(std::string("load ") + scene);
        for (const eng::Button* button : engine_.scene()->findComponents<eng::Button>())
            EXPECT_FALSE(button->onClick.bindings.empty()) << scene << ": " << button->object().path();
    }
}

// Touches at the middle of each day's button, as a finger would: what the lock or the done
// marker covers pays nothing.
TEST_F(PlayedScenes, TouchesOnALockedOrClaimedDayPayNothing) {
    play("load Garage\npress Canvas/MainMenu/RewardsButton\nframes 1");
    auto touch = [&](const std::string& day) {
        const eng::Rect r = engine_.scene()->find("Canvas/DailyRewards/Box/Days/" + day)->get<eng::Widget>()->rect();
        const eng::Vec2 middle = r.min + r.size * 0.5f;
        engine_.ui().pointer(*engine_.scene(), 0, eng::UiSystem::Phase::Down, middle);
        engine_.ui().pointer(*engine_.scene(), 0, eng::UiSystem::Phase::Up, middle);
    };
    touch("Day2");
    play("expect missing Day2\nexpect int coin 50000");
    touch("Day1");
    play("expect int Day1 1\nexpect int coin 55000\npress Canvas/DailyRewards/Earned/Box/OkButton");
    touch("Day1");
    touch("Day2");
    play("expect int coin 55000\nexpect missing Day2\nexpect active Canvas/DailyRewards/Earned false");
}

}  // namespace
