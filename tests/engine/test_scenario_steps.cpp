#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/scenario/ScenarioRunner.h"

namespace {

struct Runner {
    eng::TypeRegistry types;
    eng::Engine engine{types, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_TEST_DIR "/fixtures"};
    std::ostringstream out;
    eng::ScenarioRunner runner{engine, out};
    std::vector<std::string> heard;
    float level = 0;

    Runner() {
        runner.addStep("pump", [this](const eng::ScenarioRunner::Args& args) {
            if (args.size() < 2) throw eng::ScenarioFailure("'pump' needs AMOUNT FRAMES");
            level += eng::ScenarioRunner::number(args[0]);
            runner.runFrames(static_cast<long>(eng::ScenarioRunner::number(args[1])));
            heard = args;
        });
        runner.addExpectation("level", [this](const eng::ScenarioRunner::Args& args) {
            const float want = eng::ScenarioRunner::number(args.at(0));
            if (want != level) throw eng::ScenarioFailure("tank level", args[0], std::to_string(level));
        });
        runner.addStep("frames", [this](const eng::ScenarioRunner::Args&) { heard = {"stolen"}; });
    }
};

TEST(ScenarioSteps, AddedStepsAndExpectationsRunAndFailLikeBuiltInOnes) {
    struct Case {
        std::string text;
        int result;
        std::string output;  // a fragment of what the runner printed
    };
    const std::vector<Case> cases = {
        {"pump 2 3\nexpect level 2\n", 0, ""},
        {"pump 2 3\nexpect level 5\n", 1, "t:2: expect level 5\n  tank level\n  expected: 5\n  actual:   2"},
        {"pump lots 3\n", 1, "t:1: pump lots 3\n  not a number: 'lots'"},
        {"pump 1\n", 1, "'pump' needs AMOUNT FRAMES"},
        {"pour 1\n", 1, "unknown step 'pour'"},
        {"expect colour 1\n", 1, "unknown expectation 'colour'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Runner r;
        EXPECT_EQ(r.runner.runText(k.text, "t"), k.result);
        EXPECT_NE(r.out.str().find(k.output), std::string::npos) << r.out.str();
    }
}

TEST(ScenarioSteps, AddedStepsPlayFramesAndCannotReplaceBuiltInOnes) {
    Runner r;
    ASSERT_EQ(r.runner.runText("pump 1 4\nframes 2\n", "t"), 0) << r.out.str();
    EXPECT_EQ(r.engine.time().frameCount(), 6);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"1", "4"}));
}

}  // namespace
