// The scenario runner: steps, targets, quoted texts, failure reports and the state dump.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/EngineTestKit.h"

namespace {

// Toucher::note appends to this list and the fixture's constructor empties it, so what one test
// hears does not leak into the next.
std::vector<std::string> g_contacts;

// The scene file and the scenario steps reach this component through the names given in bind: a
// step such as `expect field Game.count 1` reads a bound field and `call Game.Count` runs a bound
// handler. Renaming a string here breaks the scripts below even though the C++ still compiles.
class Game : public eng::Component {
public:
    static void bind(eng::Binder<Game>& b) {
        b.field("count", &Game::count)
            .field("button", &Game::button)
            .field("title", &Game::title)
            .field("ratio", &Game::ratio)
            .handler("Count", &Game::Count)
            .handler("Quit", &Game::Quit);
    }
    int count = 0;
    // The scene gives this as the path "Canvas/Ok", and loading turns the path into a pointer to
    // that object. Steps can then name the object as @Game.button.
    eng::Object* button = nullptr;
    std::string title;
    // The scene does not set this, so the steps that read it see 0.5, a value that a float holds
    // exactly.
    float ratio = 0.5f;
    // Runs both from the Ok button's onClick and from the `call` step, so the count shows that
    // either way in has worked.
    void Count() { ++count; }
    void Quit() { engine().quit(); }
};

// Hears contact reports, tagged with its id.
class Toucher : public eng::Component {
public:
    static void bind(eng::Binder<Toucher>& b) { b.field("id", &Toucher::id); }
    int id = 0;
    void onTriggerEnter(const eng::Contact& c) override { note("enter", c); }
    void onTriggerStay(const eng::Contact& c) override { note("stay", c); }
    void onTriggerExit(const eng::Contact& c) override { note("exit", c); }
    void onCollisionEnter(const eng::Contact& c) override { note("hit", c); }

private:
    // Writes one entry as id, kind and the other object's name, for example "1 enter Game". The
    // name is the object's own and not its path, so Canvas/Ok is noted as "Ok".
    void note(const std::string& kind, const eng::Contact& c) {
        g_contacts.push_back(std::to_string(id) + " " + kind + " " + c.other->name());
    }
};

// The strings are the "type" names that the scene JSON uses for these components.
void addTypes(eng::TypeRegistry& t) {
    t.add<Game>("Game");
    t.add<Toucher>("Toucher");
}

// Each object serves certain steps: Hidden is inactive, so it cannot be pressed; Name cuts its
// text at 12 characters; Sensor has one enabled and one disabled Toucher; Deaf has only a disabled
// one and Bare has no components at all. Adding or removing an object also changes the count of
// nine that the dump test expects.
const char* const kScene = R"([
  {"name": "Canvas", "components": [{"type": "Widget", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
   "children": [
     {"name": "Ok", "components": [{"type": "Widget", "size": [200, 100]}, {"type": "Image"},
                                   {"type": "Button", "onClick": [{"target": "Game", "call": "Game.Count"}]}]},
     {"name": "Hidden", "active": false, "components": [{"type": "Widget"}, {"type": "Image"}, {"type": "Button"}]},
     {"name": "Name", "components": [{"type": "Widget"}, {"type": "InputField", "characterLimit": 12}]},
     {"name": "Caption", "components": [{"type": "Widget"}, {"type": "Label", "text": "Hello"}]}]},
  {"name": "Game", "tag": "GameController", "position": [1, 2, 3],
   "components": [{"type": "Game", "button": "Canvas/Ok", "title": "Devriye"}]},
  {"name": "Sensor", "components": [{"type": "Toucher", "id": 1}, {"type": "Toucher", "id": 2, "enabled": false}]},
  {"name": "Deaf", "components": [{"type": "Toucher", "id": 3, "enabled": false}]},
  {"name": "Bare"}
])";

class ScenarioTest : public ::testing::Test {
protected:
    // The kit is a member, so it already exists when this body runs and the scene can be written
    // into its content. It is stored as "Test", the name that `load Test` asks for, but nothing is
    // loaded until a script does so.
    ScenarioTest() {
        g_contacts.clear();
        kit.writeScene("Test", kScene);
    }
    // Plays a whole script and returns the runner's result. Each call makes a new runner on the
    // same engine, so the scene, saved values, held keys and frame count carry over from one call
    // to the next. Tests use this to change something in C++ between two scripts.
    int run(const std::string& script) {
        // Without this, the text of an earlier run would stay in the stream, and a search for a
        // message could match the wrong run.
        out.str("");
        eng::ScenarioRunner runner(kit.engine(), out);
        return runner.runText(script, "check.txt");
    }
    Game& game() { return *kit.scene().find("Game")->get<Game>(); }

    testkit::TestEngine kit{addTypes};
    std::ostringstream out;
};

// Covers the ordinary steps in one script. The press brings the count to 1 and the later call
// brings it to 2. The integers include both ends of the 32-bit range, and coin is overwritten and
// then deleted to show that a removed value reads as missing.
TEST_F(ScenarioTest, APassingScenarioReturnsZero) {
    EXPECT_EQ(run(R"(# comments and blank lines are skipped

load Test
expect scene Test
press Canvas/Ok
expect field Game.count 1
expect active Canvas/Hidden false
expect text Canvas/Caption Hello
expect position Game 1 2 3
expect field Game.title Devriye
set int low -2147483648
expect int low -2147483648
set int coin 2147483647
expect int coin 2147483647
set int coin 1500
set float speed 2.5
expect int coin 1500
expect float speed 2.5
delete coin
expect missing coin
call Game.Count
expect field Game.count 2
dt 0.1
seconds 1
frames 2
)"),
              0)
        << out.str();
    // After `dt 0.1`, `seconds 1` plays ten frames for 1.0 and `frames 2` adds 0.2, which makes
    // the 1.2. The sum leaves no room for another frame, so press, call, set and the expectations
    // must not play one.
    EXPECT_NEAR(kit.engine().time().time(), 1.0 / 60 + 1.2, 1e-4);  // `load` steps one frame
}

// One failing step and what its report must contain. With an empty expected text the comparison
// lines are not checked, so the row that expects an empty title relies on its mention of the real
// title, Devriye.
struct FailureCase {
    const char* step;
    std::string expected, actual;  // empty when the step has nothing to compare
    std::string mentions;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter, so a
// failing case is named by its step.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.step; }

// ScenarioTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScenarioFailureTest : public ScenarioTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScenarioFailureTest, StopsAtTheFailingLineAndSaysWhy) {
    const FailureCase& c = GetParam();
    const int result = run(std::string("load Test\n# a comment\n") + c.step + "\nexpect field Game.title NotReached\n");
    EXPECT_NE(result, 0);
    const std::string report = out.str();
    EXPECT_NE(report.find(std::string("check.txt:3: ") + c.step), std::string::npos) << report;
    if (!c.expected.empty()) {
        // The newline in the searched text makes the whole value count: "expected: 5" would
        // otherwise also match a report that says 50.
        EXPECT_NE(report.find("expected: " + c.expected + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("actual:   " + c.actual + "\n"), std::string::npos) << report;
    }
    EXPECT_NE(report.find(c.mentions), std::string::npos) << report;
    EXPECT_EQ(report.find("NotReached"), std::string::npos) << "ran past the failing step:\n" << report;
}

// Rows with an expected and an actual value are comparisons that came out false. The others are
// steps that could not be carried out, such as `press @Game.title`, where the field holds a text
// and not an object.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScenarioFailureTest,
    ::testing::Values(FailureCase{"expect field Game.count 5", "5", "0", "Game.count"},
                      FailureCase{"expect text Canvas/Caption \"Bye now\"", "Bye now", "Hello", "Canvas/Caption"},
                      FailureCase{"expect active Canvas/Hidden true", "true", "false", "Canvas/Hidden"},
                      FailureCase{"expect int coin 3", "3", "(missing)", "coin"},
                      FailureCase{"expect position Game 0 0 0", "0 0 0", "1 2 3", "Game"},
                      FailureCase{"expect scene Garage", "Garage", "Test", "scene"},
                      FailureCase{"expect field Game.title \"\"", "", "", "Devriye"},
                      FailureCase{"press Canvas/Hidden", "", "", "not shown"},
                      FailureCase{"press Canvas/Nope", "", "", "Canvas/Nope"},
                      FailureCase{"press @Game.title", "", "", "refers to no object"},
                      FailureCase{"expect field Game.nope 1", "", "", "nope"},
                      FailureCase{"call Game.Nope", "", "", "Nope"},
                      FailureCase{"frames many", "", "", "many"},
                      FailureCase{"contact touch Sensor Game", "", "", "begin, stay, end or hit"},
                      FailureCase{"contact begin Deaf Game", "", "", "'Deaf' has no active component"},
                      FailureCase{"contact hit Bare Game", "", "", "'Bare' has no active component"},
                      FailureCase{"dance", "", "", "unknown step"},
                      FailureCase{"expect dance", "", "", "unknown expectation 'dance'"},
                      FailureCase{"load Missing", "", "", "scenes/Missing.json"},
                      FailureCase{"where Canvas/Hidden", "", "", "not shown"},
                      FailureCase{"where Game", "", "", "'Game' has no Widget"},
                      FailureCase{"expect rotation Canvas/Ok 5", "5", "0", "rotation of Canvas/Ok"},
                      FailureCase{"expect rotation Game 0", "", "", "'Game' has no Widget"}));

TEST_F(ScenarioTest, TargetsCanBeTheObjectAFieldPointsAt) {
    // The field points at Canvas/Ok, whose onClick calls Game.Count, so two presses give 2.
    EXPECT_EQ(run("load Test\npress @Game.button\npress @Game.button\nexpect field Game.count 2\n"), 0) << out.str();
}

// Quotes keep what would otherwise be lost: the # in "No #1 here" starts no comment, the two
// spaces in "a  b" survive and "" stands for an empty text. The long text is cut to "Çok uzun
// bir", which is 12 characters but 13 bytes in UTF-8, so the field's limit counts characters.
TEST_F(ScenarioTest, QuotesAroundTextsAreStripped) {
    EXPECT_EQ(run(R"(load Test
type Canvas/Name "Ali Veli"
expect text Canvas/Name "Ali Veli"
expect field InputField.text "Ali Veli"
type Canvas/Name "No #1 here"
expect text Canvas/Name "No #1 here"
type Canvas/Name ""
expect text Canvas/Name ""
type Canvas/Name plain
expect text Canvas/Name plain
type Canvas/Name "Çok uzun bir plaka yazısı"
expect text Canvas/Name "Çok uzun bir"
set string who "a  b"
expect string who "a  b"
expect text Canvas/Caption "Hello"  # a comment after a quoted text
)"),
              0)
        << out.str();
    // Reads the store directly, so a mistake made alike by `set` and `expect` cannot hide.
    EXPECT_EQ(kit.engine().prefs().getString("who"), "a  b");
}

TEST_F(ScenarioTest, ContactsReachOnlyEnabledComponents) {
    EXPECT_EQ(run("load Test\ncontact begin Sensor Game\ncontact stay Sensor Game\ncontact end Sensor Game\n"
                  "contact hit Sensor Canvas/Ok\n"),
              0)
        << out.str();
    // Sensor's second Toucher has id 2 and is disabled, so no entry starts with 2. The `hit` step
    // arrives through onCollisionEnter, the other three through the trigger methods.
    EXPECT_EQ(g_contacts, (std::vector<std::string>{"1 enter Game", "1 stay Game", "1 exit Game", "1 hit Ok"}));
}

TEST_F(ScenarioTest, KeysAreHeldForOneFrame) {
    // The script ends with the key still down. The second script uses a new runner and can still
    // release it, because the key state belongs to the engine. `key space` needs no keyup: it is
    // up again when the script ends.
    EXPECT_EQ(run("load Test\nkeydown left\n"), 0);
    EXPECT_TRUE(kit.engine().input().key("left"));
    EXPECT_EQ(run("keyup left\nkey space\n"), 0);
    EXPECT_FALSE(kit.engine().input().key("left"));
    EXPECT_FALSE(kit.engine().input().key("space"));
}

// Played one frame at a time (a browser's frame loop), a scenario plays the same frames in the
// same order: every call plays one frame, a key stays down for its frame only, and a screenshot
// is taken after the frame it waited for.
TEST_F(ScenarioTest, SteppedFrameByFrameEachCallPlaysOneFrame) {
    std::vector<long> shots;
    eng::ScenarioRunner runner(kit.engine(), out);
    runner.setScreenshotHandler([&](const std::string&) {
        // Records the frame count at the moment the handler is called, which shows which frame the
        // picture belongs to.
        shots.push_back(kit.engine().time().frameCount());
        return true;
    });
    runner.startText("load Test\nframes 2\nkeydown up\nkey space\nkeyup up\nscreenshot a.png\n"
                     "expect field Game.count 0\nframes 0\nseconds 0.05\n", "check.txt");
    std::vector<long> frames;
    std::vector<bool> space;
    std::optional<int> result;
    // advance() returns no value while the scenario is still going and the result once it ends, so
    // the ending call adds no entry to the lists. The limit of 20 keeps a runner that never
    // finishes from hanging the test.
    while (!(result = runner.advance()) && frames.size() < 20) {
        frames.push_back(kit.engine().time().frameCount());
        space.push_back(kit.engine().input().key("space"));
    }
    EXPECT_EQ(result, 0) << out.str();
    // load 1, frames 2, key 1, screenshot 1, seconds 3; the last call only finds the end.
    EXPECT_EQ(frames, (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The key step plays frame 4, so only the fourth sample is true. The key is still down when
    // that call returns and is released by the time the next one does.
    EXPECT_EQ(space, (std::vector<bool>{false, false, false, true, false, false, false, false}));
    EXPECT_FALSE(kit.engine().input().key("up"));
    // The screenshot step plays frame 5 first and calls the handler after it.
    EXPECT_EQ(shots, (std::vector<long>{5}));
    // Further calls after the end repeat the result and play nothing, so the frame count stays at
    // 8.
    EXPECT_EQ(runner.advance(), 0) << "the result stays";
    EXPECT_EQ(kit.engine().time().frameCount(), 8);
}

TEST_F(ScenarioTest, SteppedFrameByFrameAFailureEndsAtItsLine) {
    eng::ScenarioRunner runner(kit.engine(), out);
    runner.startText("load Test\nframes 1\nexpect field Game.count 3\nframes 50\n", "check.txt");
    std::optional<int> result;
    int calls = 0;
    while (!(result = runner.advance()) && calls < 100) ++calls;
    EXPECT_EQ(result, 1);
    // Counts the calls that returned no result: one for the load frame and one for `frames 1`. The
    // third call meets the failing expectation, so none of the 50 frames after it are played.
    EXPECT_EQ(calls, 2);
    EXPECT_NE(out.str().find("check.txt:3: expect field Game.count 3"), std::string::npos) << out.str();
    EXPECT_EQ(kit.engine().time().frameCount(), 2);
}

TEST_F(ScenarioTest, StartingAFileThatIsNoScenarioRefusesIt) {
    eng::ScenarioRunner runner(kit.engine(), out);
    // A start that is refused gives 2, while 0 means the scenario is ready for advance().
    EXPECT_EQ(runner.startFile(kit.contentDir() + "/none.txt"), 2);
    kit.write("one.txt", "load Test\nexpect scene Test\n");
    ASSERT_EQ(runner.startFile(kit.contentDir() + "/one.txt"), 0) << out.str();
    // The first call plays the frame of `load`. The second finds the expectation true and the file
    // at its end, and so returns the result.
    EXPECT_EQ(runner.advance(), std::nullopt);
    EXPECT_EQ(runner.advance(), 0) << out.str();
}

// Something outside the game (a browser test) touches a widget where the scenario says it is.
TEST_F(ScenarioTest, WherePrintsTheCentreOfAWidget) {
    ASSERT_EQ(run("load Test\nwhere Canvas/Ok\n"), 0) << out.str();
    EXPECT_EQ(out.str(), "where Canvas/Ok 1280 720\n");
    // The scripts that follow have no `load`, which would build the scene anew and lose this
    // angle. Measured against 12 it is 0.5 off, so a tolerance of 0.6 accepts it and 0.4 does not.
    kit.scene().find("Canvas/Ok")->get<eng::Widget>()->rotation = 12.5f;
    EXPECT_EQ(run("expect rotation Canvas/Ok 12 0.6\n"), 0) << out.str();
    EXPECT_EQ(run("expect rotation Canvas/Ok 12 0.4\n"), 1) << out.str();
}

TEST_F(ScenarioTest, QuittingEndsTheScenario) {
    // The count is 0, so the last line would fail if it were played. A result of 0 shows that
    // quitting stops the remaining steps and counts as a pass.
    EXPECT_EQ(run("load Test\ncall Game.Quit\nexpect field Game.count 1000\n"), 0) << out.str();
    EXPECT_TRUE(kit.engine().quitRequested());
}

TEST_F(ScenarioTest, DumpPrintsOneJsonObjectOfSavedStateAndObjects) {
    ASSERT_EQ(run("load Test\nset int coin 5\nset float speed 1.5\nset string name \"Ali\"\ndump\n"), 0) << out.str();
    const std::string text = out.str();
    // The only newline must be the last character, so the output can be read line by line.
    ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    const nlohmann::json doc = nlohmann::json::parse(text);
    ASSERT_TRUE(doc.is_object());
    // The braces hold pairs that start with a string, so nlohmann builds an object from them. The
    // comparison covers the whole object, so an extra saved value would fail it as well.
    EXPECT_EQ(doc["prefs"], (nlohmann::json{{"coin", 5}, {"speed", 1.5}, {"name", "Ali"}}));

    std::map<std::string, nlohmann::json> byPath;
    for (const auto& o : doc["objects"]) byPath[o["path"].get<std::string>()] = o;
    // Nine counts the children of Canvas and the inactive Hidden too.
    EXPECT_EQ(byPath.size(), 9u);
    const nlohmann::json& g = byPath["Game"];
    EXPECT_EQ(g["active"], true);
    EXPECT_EQ(g["tag"], "GameController");
    EXPECT_EQ(g["position"], (nlohmann::json{1, 2, 3}));
    // A braced list with one string builds an array of one element, not a plain string.
    EXPECT_EQ(g["components"], (nlohmann::json{"Game"}));
    EXPECT_EQ(byPath["Canvas/Hidden"]["active"], false);
    EXPECT_EQ(byPath["Canvas/Ok"]["components"], (nlohmann::json{"Widget", "Image", "Button"}));
    // Both Touchers are listed, although the second is disabled.
    EXPECT_EQ(byPath["Sensor"]["components"], (nlohmann::json{"Toucher", "Toucher"}));
}

TEST_F(ScenarioTest, DumpShowsSavedTextThatIsNotUtf8) {
    // A damaged save file can hold any bytes, in keys as well as values.
    kit.engine().prefs().setString("plate", "34 \xff\xfe DVR");
    // The bytes are put straight into the store. The dump has to replace each invalid byte with
    // U+FFFD, or its output would not be valid JSON; the two bytes in plate therefore become two
    // such characters.
    kit.engine().prefs().setInt("bad\x80key", 1);
    // No scene has been loaded here, and the dump must still work.
    ASSERT_EQ(run("dump\n"), 0) << out.str();
    const nlohmann::json doc = nlohmann::json::parse(out.str());
    EXPECT_EQ(doc["prefs"], (nlohmann::json{{"plate", "34 \uFFFD\uFFFD DVR"}, {"bad\uFFFDkey", 1}}));
}

TEST_F(ScenarioTest, AMissingFileIsAFailure) {
    eng::ScenarioRunner runner(kit.engine(), out);
    EXPECT_NE(runner.runFile(kit.contentDir() + "/none.txt"), 0);
    EXPECT_NE(out.str().find("none.txt"), std::string::npos);
}

// Numbers a step cannot play: not finite, negative, too large for the frames they stand for, or
// outside what is saved. Each is an error, never a few frames and a pass.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ScenarioFailureTest,
    ::testing::Values(FailureCase{"seconds nan", "", "", "not a number: 'nan'"},
                      FailureCase{"seconds inf", "", "", "not a number: 'inf'"},
                      FailureCase{"seconds -1", "", "", "must not be negative"},
                      FailureCase{"seconds 1e30", "", "", "more than 1000000 frames"},
                      FailureCase{"seconds 1e39", "", "", "not a number: '1e39'"},
                      FailureCase{"seconds 2s", "", "", "not a number: '2s'"},
                      FailureCase{"frames -1", "", "", "from 0 to 1000000, found -1"},
                      FailureCase{"frames 1000001", "", "", "found 1000001"},
                      FailureCase{"frames 99999999999999999999", "", "", "not an integer"},
                      FailureCase{"frames 1.5", "", "", "not an integer: '1.5'"},
                      FailureCase{"dt nan", "", "", "not a number"},
                      FailureCase{"dt -0.1", "", "", "frame time"},
                      FailureCase{"dt 0", "", "", "must be positive"},
                      FailureCase{"dt 1000", "", "", "frame time in seconds must be from 0 to 1"},
                      FailureCase{"set int coin 2147483648", "", "", "from -2147483648 to 2147483647"},
                      FailureCase{"set int coin -2147483649", "", "", "found -2147483649"},
                      FailureCase{"set int coin 4294967296", "", "", "found 4294967296"},
                      FailureCase{"set float speed nan", "", "", "not a number"},
                      FailureCase{"expect int coin 4294967296", "", "", "found 4294967296"},
                      FailureCase{"expect position Game 1 2 3 nan", "", "", "not a number"},
                      FailureCase{"expect position Game 1 2 3 -1", "", "", "tolerance"},
                      FailureCase{"expect position Game 1 2 nan 1", "", "", "not a number"},
                      FailureCase{"expect fill Canvas/Ok 1 inf", "", "", "not a number"},
                      FailureCase{"expect field Game.ratio 0.5x", "0.5x", "0.5", "Game.ratio"}));

TEST_F(ScenarioTest, TinyFrameTimesCannotMakeASecondEndless) {
    // The frame time itself is accepted, but one second would then take about 1e30 frames. The
    // step is refused before it plays any, so the frame count stays 0.
    EXPECT_EQ(run("dt 1e-30\nseconds 1\n"), 1);
    EXPECT_NE(out.str().find("more than 1000000 frames"), std::string::npos) << out.str();
    EXPECT_EQ(kit.engine().time().frameCount(), 0);
}

// A value gone NaN or infinite is a fault to report, whatever the scenario expected.
TEST_F(ScenarioTest, NoValueThatIsNotFiniteMatchesANumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Pairs an expectation that holds for the scene as loaded with a function that overwrites the
    // value it reads.
    struct Case {
        const char* expectation;
        std::function<void(eng::Engine&, float)> spoil;
    };
    // The tolerance of 1000 is deliberately wide. Any comparison with NaN is false, so a check
    // that only asks whether the difference exceeds the tolerance would let NaN through.
    const std::vector<Case> cases = {
        {"expect position Game 1 2 3 1000", [](eng::Engine& e, float v) { e.scene()->find("Game")->setPosition({1, v, 3}); }},
        {"expect float speed 2.5", [](eng::Engine& e, float v) { e.prefs().setFloat("speed", v); }},
        {"expect color Canvas/Ok 1 1 1 1",
         [](eng::Engine& e, float v) { e.scene()->find("Canvas/Ok")->get<eng::Image>()->color.g = v; }},
        {"expect fill Canvas/Ok 1 1000",
         [](eng::Engine& e, float v) { e.scene()->find("Canvas/Ok")->get<eng::Image>()->fill = v; }},
        {"expect field Game.ratio 0.5", [](eng::Engine& e, float v) { e.scene()->find("Game")->get<Game>()->ratio = v; }},
    };
    for (const Case& c : cases)
        for (const float bad : {nan, inf, -inf}) {
            SCOPED_TRACE(std::string(c.expectation) + " with " + std::to_string(bad));
            // Proves that the expectation passes with ordinary values, so the failure below can
            // only come from the spoiled one. Loading again and setting speed again also undoes
            // the previous round.
            ASSERT_EQ(run(std::string("load Test\nset float speed 2.5\n") + c.expectation + "\n"), 0) << out.str();
            c.spoil(kit.engine(), bad);
            // Runs without `load`, which would replace the spoiled value.
            EXPECT_EQ(run(std::string(c.expectation) + "\n"), 1) << out.str();
        }
}

TEST_F(ScenarioTest, AFileThatChecksNothingIsAFailure) {
    struct Case {
        const char* file;  // "" for the content folder itself
        const char* text;
        const char* report;
    };
    // The last row has its only expectation commented out, so it has steps to play but nothing
    // that could fail.
    const std::vector<Case> cases = {
        {"", "", "is a folder, not a scenario file"},
        {"empty.txt", "", "has no steps"},
        {"comments.txt", "# only a comment\n\n   \n", "has no steps"},
        {"steps.txt", "load Test\npress Canvas/Ok\n# expect field Game.count 1\n", "checks nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (*c.file) kit.write(c.file, c.text);
        out.str("");
        eng::ScenarioRunner runner(kit.engine(), out);
        // The result 2 marks a file that was refused, as opposed to 1 for a step that failed.
        EXPECT_EQ(runner.runFile(kit.contentDir() + "/" + c.file), 2);
        EXPECT_NE(out.str().find(c.report), std::string::npos) << out.str();
    }
    EXPECT_EQ(kit.engine().scene(), nullptr) << "a file that checks nothing is not played";
}

TEST_F(ScenarioTest, AFileWithAnExpectationPlays) {
    // The counterpart of the test above: with one real expectation the same kind of file is played
    // and passes.
    kit.write("one.txt", "load Test\npress Canvas/Ok\nexpect field Game.count 1\n");
    eng::ScenarioRunner runner(kit.engine(), out);
    EXPECT_EQ(runner.runFile(kit.contentDir() + "/one.txt"), 0) << out.str();
}

}  // namespace
