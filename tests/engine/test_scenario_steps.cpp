/*
 * Checks that code outside the runner can add its own steps and expectations and that they behave
 * like the built-in ones. The fixture adds a `pump` step that raises a level and plays frames, and
 * a `level` expectation that compares against it. Scripts then go through runText, and the tests
 * look at the result, the printed report and the engine's frame count. No scene is loaded, so the
 * frames counted are just those the steps play.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/scenario/ScenarioRunner.h"

namespace {

// The order of the members matters: the engine is built from types, and the runner from the engine
// and out, so each must be declared before the one that uses it. The added steps capture this, so
// a Runner must stay where it was built.
struct Runner {
    eng::TypeRegistry types;
    eng::Engine engine{types, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_TEST_DIR "/fixtures"};
    std::ostringstream out;
    eng::ScenarioRunner runner{engine, out};
    std::vector<std::string> heard;
    float level = 0;

    Runner() {
        runner.addStep("pump", [this](const eng::ScenarioRunner::Args& args) {
            // Has to come before args[0] and args[1] are read. The exception becomes the report
            // for the failing line.
            if (args.size() < 2) throw eng::ScenarioFailure("'pump' needs AMOUNT FRAMES");
            level += eng::ScenarioRunner::number(args[0]);
            runner.runFrames(static_cast<long>(eng::ScenarioRunner::integer(args[1], 0, 100, "frames")));
            // The arguments come without the step's name: `pump 1 4` leaves "1" and "4".
            heard = args;
        });
        runner.addExpectation("level", [this](const eng::ScenarioRunner::Args& args) {
            const float want = eng::ScenarioRunner::number(args.at(0));
            // Gives what was compared, the expected text as the script wrote it and the actual
            // value.
            if (want != level) throw eng::ScenarioFailure("tank level", args[0], std::to_string(level));
        });
    }
};

TEST(ScenarioSteps, AddedStepsAndExpectationsRunAndFailLikeBuiltInOnes) {
    struct Case {
        std::string text;
        int result;
        std::string output;  // a fragment of what the runner printed
    };
    // The expected output stops at "actual:   2" because std::to_string prints the float as
    // 2.000000 and only a fragment is searched for.
    const std::vector<Case> cases = {
        {"pump 2 3\nexpect level 2\n", 0, ""},
        {"pump 2 3\nexpect level 5\n", 1, "t:2: expect level 5\n  tank level\n  expected: 5\n  actual:   2"},
        {"pump lots 3\n", 1, "t:1: pump lots 3\n  not a number: 'lots'"},
        {"pump 1\n", 1, "'pump' needs AMOUNT FRAMES"},
        {"pump nan 3\n", 1, "not a number: 'nan'"},
        {"pump 1 101\n", 1, "frames must be from 0 to 100, found 101"},
        {"pump 2 3\nexpect level nan\n", 1, "not a number: 'nan'"},
        {"pour 1\n", 1, "unknown step 'pour'"},
        {"expect colour 1\n", 1, "unknown expectation 'colour'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Runner r;
        EXPECT_EQ(r.runner.runText(k.text, "t"), k.result);
        // An empty fragment is found in any text, so the passing row checks only the result.
        EXPECT_NE(r.out.str().find(k.output), std::string::npos) << r.out.str();
    }
}

TEST(ScenarioSteps, AddedStepsPlayFrames) {
    Runner r;
    ASSERT_EQ(r.runner.runText("pump 1 4\nframes 2\n", "t"), 0) << r.out.str();
    // Four frames from pump and two from the built-in step.
    EXPECT_EQ(r.engine.time().frameCount(), 6);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"1", "4"}));
}

// Built-in and added steps share one table: a second step of a name is a mistake in the code.
TEST(ScenarioSteps, ANameCanBeAddedOnlyOnce) {
    Runner r;
    const eng::ScenarioRunner::Step nothing = [](const eng::ScenarioRunner::Args&) {};
    EXPECT_THROW(r.runner.addStep("frames", nothing), std::logic_error);
    EXPECT_THROW(r.runner.addStep("pump", nothing), std::logic_error);
    EXPECT_THROW(r.runner.addExpectation("position", nothing), std::logic_error);
    EXPECT_THROW(r.runner.addExpectation("level", nothing), std::logic_error);
    EXPECT_NO_THROW(r.runner.addExpectation("pump", nothing)) << "steps and expectations are named apart";
    // The refused additions must leave the built-in step in place; with the empty one in its stead
    // no frame would be played.
    ASSERT_EQ(r.runner.runText("frames 2\n", "t"), 0) << r.out.str();
    EXPECT_EQ(r.engine.time().frameCount(), 2);
}

// Steps that play a time share the runner's reading of it, so they refuse the same numbers.
TEST(ScenarioSteps, FramesForATimeAreCountedAtTheFrameTime) {
    Runner r;
    EXPECT_EQ(r.runner.framesFor("0.5"), 30);
    EXPECT_EQ(r.runner.framesFor("0"), 0);
    // At 60 frames a second this is 1.2 frames, and a part of a frame counts as a whole one.
    EXPECT_EQ(r.runner.framesFor("0.02"), 2);
    for (const char* bad : {"nan", "-inf", "-0.5", "1e20", "soon", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(r.runner.framesFor(bad), eng::ScenarioFailure);
    }
    ASSERT_EQ(r.runner.runText("dt 0.5\n", "t"), 0);
    // The new frame time stays in force after the script: 2 seconds at 0.5 each are 4 frames.
    EXPECT_EQ(r.runner.framesFor("2"), 4);
}

}  // namespace
