// The command line: what it asks for, and the malformed values it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"

namespace {

using Args = std::vector<std::string>;

// An option with a value takes the word after it, while --headless and --stats stand alone. One
// line mixes both kinds, so a reader that took a word too many or too few would upset the options
// that follow. The empty error string is how an accepted line is told from a refused one.
TEST(CommandLine, ReadsWhatItIsAskedFor) {
    const eng::LaunchOptions o = eng::parseCommandLine(
        {"--headless", "--frames", "12", "--windowed", "800x600", "--scenario", "a.txt", "--save-dir", "s", "--stats",
         "--dump-frame", "f.bin"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_TRUE(o.windowed);
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(o.scenario, "a.txt");
    EXPECT_EQ(o.saveDir, "s");
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.dumpFrame, "f.bin");
}

// The size after --windowed is optional, so the parser has to look at the next word before taking
// it. Here that word is another option, which must stay in the line and still be read with its own
// value.
TEST(CommandLine, AWindowWithoutASizeKeepsTheDefaultAndTheNextOption) {
    const eng::LaunchOptions o = eng::parseCommandLine({"--windowed", "--frames", "3"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.windowed);
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    EXPECT_EQ(o.frames, 3);
    // Without --frames the count is -1. A given count of 0 or -1 is refused, so this value cannot
    // come from the line itself.
    EXPECT_EQ(eng::parseCommandLine({}).frames, -1);
}

TEST(CommandLine, ScreenshotsAloneAreDrawnOnlyWhenAsked) {
    const eng::LaunchOptions o = eng::parseCommandLine({"--windowed", "--scenario", "a.txt", "--shots-only"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.shotsOnly);
    EXPECT_FALSE(eng::parseCommandLine({"--windowed", "--scenario", "a.txt"}).shotsOnly);
}

TEST(CommandLine, RefusesMalformedValues) {
    struct Case {
        Args args;
        std::string error;  // a fragment of the diagnostic
    };
    // A malformed size and one out of range are told apart: 12x has no height and is malformed,
    // while 99999999999x720 has the right form but too large a width. After --windowed, 1280 is
    // still judged as a size, but big is handed on and refused as an unknown option.
    const std::vector<Case> cases = {
        {{"--frames", "12abc"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "found '-1'"},
        {{"--frames", "0"}, "found '0'"},
        {{"--frames", "1.5"}, "found '1.5'"},
        {{"--frames", " 5"}, "found ' 5'"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--windowed", "1280x720x5"}, "size '1280x720x5' is malformed"},
        {{"--windowed", "12x"}, "size '12x' is malformed"},
        {{"--windowed", "1280"}, "size '1280' is malformed"},
        {{"--windowed", "1280x720abc"}, "size '1280x720abc' is malformed"},
        {{"--windowed", "99999999999x720"}, "size 99999999999x720 is out of range"},
        {{"--windowed", "100x100"}, "from 160x90 to 16384x16384"},
        {{"--windowed", "1280x-720"}, "size 1280x-720 is out of range"},
        {{"--windowed", "big"}, "unknown option big"},
        {{"--scenario"}, "--scenario needs a value"},
        {{"--scenario", ""}, "--scenario needs a value"},
        {{"--scenario", "--headless"}, "--scenario needs a value"},
        {{"--fast"}, "unknown option --fast"},
        {{"--dump-frame", "f.bin"}, "--dump-frame needs --frames of 2 or more"},
        {{"--frames", "1", "--dump-frame", "f.bin"}, "--dump-frame needs --frames of 2 or more"},
        {{"--dump-frame"}, "--dump-frame needs a value"},
        {{"--shots-only", "--windowed"}, "--shots-only needs --scenario and a window"},
        {{"--shots-only", "--scenario", "a.txt", "--headless"}, "--shots-only needs --scenario and a window"},
    };
    for (const Case& c : cases) {
        std::string line;
        // The brackets keep empty words and leading spaces visible in a failure, so [ 5] differs
        // from [5] and an empty value shows as [].
        for (const auto& a : c.args) line += "[" + a + "]";
        SCOPED_TRACE(line);
        const std::string error = eng::parseCommandLine(c.args).error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(CommandLine, ARefusedLineShowsTheUsageAndFails) {
    std::vector<std::string> words = {"devriye", "--headless", "--frames", "12abc"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must neither change nor go away before
    // runApplication returns.
    for (auto& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStderr();
    const int rc = eng::runApplication(static_cast<int>(argv.size()), argv.data(), {});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find("--frames needs a whole number"), std::string::npos) << err;
    EXPECT_NE(err.find(eng::kUsage), std::string::npos) << err;
}

}  // namespace
