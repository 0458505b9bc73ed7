/*
 * Runs the missions from saved counters: the mission scene picks a number at start, switches on
 * that mission's object, fills the labels and places the player. A win saves the advanced counters
 * and the coins, then reloads the same scene, whose onStart() reads them again to choose what
 * comes next. The mission menu and the coin labels only read these saved values, and the number
 * past the last mission leads back to that menu. No mission number is passed between scenes, so
 * the saved values must be written before a load begins.
 */
#include "game/modes/Missions.h"

#include <limits>
#include <optional>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/flow/Texts.h"

namespace game {

namespace {

constexpr int kMissions = 20;
// 21, one past the last mission: a valid counter value that stands for no mission, so start() must
// catch it before any table lookup.
constexpr int kAfterLastMission = kMissions + 1;
constexpr std::int32_t kMissionReward = 400;

struct Mission {
    const char* reward;  // shown only: every win pays kMissionReward
    int killTarget;      // shown only: the mission's goal counts what is done
    std::optional<eng::Vec3> start;  // none: the player stays where the scene put it
};

// Mission n is row n - 1, so the order of the rows is the order of play. The third row has no
// start position.
const std::array<Mission, kMissions> kMissionTable{{
    {"400", 1, eng::Vec3{14.66f, 95.173f, 2277.05f}},
    {"400", 1, eng::Vec3{14.66f, 95.173f, 2277.05f}},
    {"400", 0, std::nullopt},
    {"400", 0, eng::Vec3{35.59f, 95.173f, 1345.41f}},
    {"400", 2, eng::Vec3{2022.09f, 95.173f, 298.51f}},
    {"400", 3, eng::Vec3{2010.8f, 95.173f, 340.25f}},
    {"400", 3, eng::Vec3{2010.8f, 95.173f, 406.7f}},
    {"400", 3, eng::Vec3{2014.88f, 95.22f, 464.88f}},
    {"400", 4, eng::Vec3{2049.35f, 101.395f, 918.98f}},
    {"400", 4, eng::Vec3{2035.93f, 95.29f, 929.9f}},
    {"400", 6, eng::Vec3{2035.93f, 95.29f, 929.9f}},
    {"400", 1, eng::Vec3{1988.04f, 95.29f, 926.2f}},
    {"400", 3, eng::Vec3{2008.17f, 95.29f, 928.49f}},
    {"400", 3, eng::Vec3{2083.942f, 105.204f, 927.202f}},
    {"400", 2, eng::Vec3{2084.3f, 105.204f, 866.5f}},
    {"400", 7, eng::Vec3{2017.82f, 95.29f, 870.434f}},
    {"400", 4, eng::Vec3{2035.93f, 95.29f, 929.9f}},
    {"400", 4, eng::Vec3{2035.93f, 95.29f, 929.9f}},
    {"300", 4, eng::Vec3{2035.93f, 95.29f, 929.9f}},
    {"400", 7, eng::Vec3{2035.93f, 95.29f, 929.9f}},
}};

// A counter edited by hand near the limit stays there instead of wrapping negative.
std::int32_t addSaturating(std::int32_t value, std::int32_t amount) {
    // Compares with the maximum less the amount, so the test itself cannot overflow as long as
    // amount is not negative. With an amount of 400, values above 2147483247 give 2147483647.
    return value > std::numeric_limits<std::int32_t>::max() - amount ? std::numeric_limits<std::int32_t>::max()
                                                                      : value + amount;
}

void increment(eng::PrefStore& prefs, keys::IntKey key, std::int32_t amount) {
    keys::set(prefs, key, addSaturating(keys::get(prefs, key), amount));
}

}  // namespace

void LevelsOyun::bind(eng::Binder<LevelsOyun>& b) {
    DEVRIYE_FIELD(b, player).required();
    DEVRIYE_FIELD(b, levelBelirt).required();
    DEVRIYE_FIELD(b, coin).required();
    DEVRIYE_FIELD(b, killedEnemy).required();
    DEVRIYE_FIELD(b, loading).required();
    DEVRIYE_FIELD(b, Level1).required();
    DEVRIYE_FIELD(b, Level2).required();
    DEVRIYE_FIELD(b, Level3).required();
    DEVRIYE_FIELD(b, Level4).required();
    DEVRIYE_FIELD(b, Level5).required();
    DEVRIYE_FIELD(b, Level6).required();
    DEVRIYE_FIELD(b, Level7).required();
    DEVRIYE_FIELD(b, Level8).required();
    DEVRIYE_FIELD(b, Level9).required();
    DEVRIYE_FIELD(b, Level10).required();
    DEVRIYE_FIELD(b, Level11).required();
    DEVRIYE_FIELD(b, Level12).required();
    DEVRIYE_FIELD(b, Level13).required();
    DEVRIYE_FIELD(b, Level14).required();
    DEVRIYE_FIELD(b, Level15).required();
    DEVRIYE_FIELD(b, Level16).required();
    DEVRIYE_FIELD(b, Level17).required();
    DEVRIYE_FIELD(b, Level18).required();
    DEVRIYE_FIELD(b, Level19).required();
    DEVRIYE_FIELD(b, Level20).required();
    DEVRIYE_HANDLER(b, LevelBasarili);
    DEVRIYE_HANDLER(b, MainMenu);
}

// Takes 1 to 20 only: mission 1 is index 0, and there is no bounds check.
eng::Object* LevelsOyun::level(int mission) const {
    const std::array<eng::Object*, kMissions> levels{Level1,  Level2,  Level3,  Level4,  Level5,  Level6,  Level7,
                                                      Level8,  Level9,  Level10, Level11, Level12, Level13, Level14,
                                                      Level15, Level16, Level17, Level18, Level19, Level20};
    return levels[static_cast<std::size_t>(mission - 1)];
}

void LevelsOyun::onStart() {
    eng::PrefStore& prefs = engine().prefs();
    // Hidden panels too, such as the loading panel shown on the way out.
    applyTextKeys(scene(), storedDil(prefs));
    eng::Log::diagnostic(std::to_string(keys::get(prefs, keys::kLevelsNew)));
    // The search below begins at 1, so a stored 0 is raised to the first mission.
    if (keys::get(prefs, keys::kLevelsNew) == 0) keys::set(prefs, keys::kLevelsNew, 1);
    // Without this cap a counter of 22 or more could match no k, and no mission or menu would open
    // through it.
    if (keys::get(prefs, keys::kLevelsNew) > kAfterLastMission) keys::set(prefs, keys::kLevelsNew, kAfterLastMission);
    // Tried upwards, so of the two counters the smaller mission number wins.
    for (int k = 1; k <= kAfterLastMission; ++k) {
        // With 2 in kLevelsNew and 1 in kLevelSec, k = 1 matches kLevelSec first and mission 1
        // starts. A kLevelSec of 0 matches nothing, so kLevelsNew decides alone.
        if (keys::get(prefs, keys::kLevelsNew) == k || keys::get(prefs, keys::kLevelSec) == k) {
            start(k);
            return;
        }
    }
}

void LevelsOyun::start(int mission) {
    // Must come before the lookup: 21 would read index 20 of a table that ends at 19.
    if (mission == kAfterLastMission) {
        MainMenu();
        return;
    }
    const Mission& m = kMissionTable[static_cast<std::size_t>(mission - 1)];
    level(mission)->setActive(true);
    coin->text = m.reward;
    std::string title = builtText(engine(), "mission.title", "Mission");
    title += " ";
    title += std::to_string(mission);
    levelBelirt->text = title;
    std::string killTarget = std::to_string(m.killTarget);
    killTarget += " ";
    killTarget += builtText(engine(), "mission.kill", "Kill");
    killedEnemy->text = killTarget;
    // Moves the player without changing its rotation here; a row without a start leaves it in
    // place.
    if (m.start) player->setPosition(*m.start);
}

// Each call advances both counters and pays again, so the caller must make sure it runs once per
// win; GorevHedef does this with won_.
void LevelsOyun::LevelBasarili() {
    // Normal speed is set before leaving, whatever scale was in force.
    engine().setTimeScale(1);
    eng::PrefStore& prefs = engine().prefs();
    increment(prefs, keys::kLevelsNew, 1);
    increment(prefs, keys::kLevelSec, 1);
    increment(prefs, keys::kCoins, kMissionReward);
    // A counter that stood at 0 before this win reads 1 here and moves on to 2, as if it had
    // started from mission 1.
    if (keys::get(prefs, keys::kLevelsNew) == 1) keys::set(prefs, keys::kLevelsNew, 2);
    loading->setActive(true);
    // Loads the current scene again by its own name; the next mission is chosen in its onStart().
    engine().loadScene(engine().sceneName());
}

void LevelsOyun::MainMenu() {
    engine().setTimeScale(1);
    loading->setActive(true);
    engine().loadScene(kMissionMenuScene);
}

void Fps::bind(eng::Binder<Fps>& b) {
    DEVRIYE_FIELD(b, coin).required();
    DEVRIYE_FIELD(b, coin2).required();
}

void Fps::onStart() {
    // In other scenes the labels are left untouched.
    if (engine().sceneName() != kMissionMenuScene) return;
    const std::string coins = std::to_string(keys::get(engine().prefs(), keys::kCoins));
    coin->text = coins;
    coin2->text = coins;
}

void GorevAc::bind(eng::Binder<GorevAc>& b) {
    DEVRIYE_FIELD(b, loading).required();
    DEVRIYE_HANDLER(b, Open);
}

void GorevAc::Open() {
    // The panel goes up before the asynchronous load is requested, so it covers the wait.
    loading->setActive(true);
    engine().loadSceneAsync(kMissionMenuScene);
}

void GorevMenu::bind(eng::Binder<GorevMenu>& b) {
    DEVRIYE_FIELD(b, loading).required();
    DEVRIYE_FIELD(b, progress).required();
    DEVRIYE_FIELD(b, wonMarks);
    DEVRIYE_HANDLER(b, Play);
    DEVRIYE_HANDLER(b, Back);
}

void GorevMenu::onStart() {
    applyTextKeys(scene(), storedDil(engine().prefs()));
    // Every win counts once in "LevelSec", even the replay of mission 1 after the first win.
    const std::int32_t won = keys::get(engine().prefs(), keys::kLevelSec);
    // Kept within 0 to 20: 21 saved wins still show as 20 / 20, and a negative value shows as 0.
    const std::int32_t shown = won < 0 ? 0 : (won > kMissions ? kMissions : won);
    std::string text = std::to_string(shown);
    text += " / ";
    text += std::to_string(kMissions);
    progress->text = text;
    for (std::size_t i = 0; i < wonMarks.size(); ++i) {
        // With 3 wins, marks 0, 1 and 2 are on and the others are switched off. Null entries keep
        // their place in the count.
        if (wonMarks[i]) wonMarks[i]->setActive(static_cast<std::int32_t>(i) < shown);
    }
}

// Saves no choice of mission: LevelsOyun works it out from the counters once the scene starts.
void GorevMenu::Play() {
    loading->setActive(true);
    engine().loadSceneAsync(kMissionScene);
}

void GorevMenu::Back() {
    loading->setActive(true);
    engine().loadSceneAsync(kMenuScene);
}

}  // namespace game
