// The mission controller where scenarios cannot look: its diagnostic line and the game time it
// hands back when it leaves a frozen mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/scenario/ScenarioRunner.h"
#include "game/Registry.h"
#include "tests/game/game_content.h"

namespace {

class Missions : public ::testing::Test {
protected:
    Missions() : engine_(types_, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_CONTENT_DIR) {
        testkit::loadGameContent(engine_);
    }
    void play(const std::string& steps) {
        std::ostringstream out;
        eng::ScenarioRunner runner(engine_, out);
        if (runner.runText(steps, "steps") != 0) ADD_FAILURE() << out.str();
    }

    eng::TypeRegistry types_ = testkit::registry(game::registerGameTypes);
    eng::Engine engine_;
};

TEST_F(Missions, LogsTheStoredCounterBeforeNormalisingIt) {
    const std::vector<std::pair<const char*, const char*>> cases = {{"0", "0"}, {"30", "30"}, {"-4", "-4"}};
    for (const auto& [stored, logged] : cases) {
        SCOPED_TRACE(stored);
        eng::LogCapture log;
        play(std::string("set int LevelsNew ") + stored + "\nload Gorev");
        EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), logged), log.lines().end());
    }
}

TEST_F(Missions, LeavingAFrozenMissionRunsTimeAgain) {
    for (const char* handler : {"LevelsOyun.LevelBasarili", "LevelsOyun.MainMenu"}) {
        SCOPED_TRACE(handler);
        play("load Gorev");
        engine_.setTimeScale(0);
        play(std::string("call ") + handler + "\nexpect timescale 1\nexpect active Canvas/Loading true");
    }
}

}  // namespace
