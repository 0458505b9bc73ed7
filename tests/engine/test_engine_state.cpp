// What belongs to the whole application rather than to a scene: time, volume, display, shared
// assets, links, quitting, scene loading, random numbers and keys.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "tests/engine/EngineTestKit.h"

namespace {

// Frames per object name; kept outside the components, which go with their scene.
std::map<std::string, int> g_frames;

// Counts its frames and can ask for a scene load from inside one.
class Ticker : public eng::Component {
public:
    static void bind(eng::Binder<Ticker>& b) { b.field("next", &Ticker::next).field("background", &Ticker::background); }
    std::string next;
    bool background = false;
    // The frame is counted before any load is asked for, so the frame that asks is in the count as
    // well.
    void update() override {
        ++g_frames[object().name()];
        if (next.empty()) return;
        if (background)
            engine().loadSceneAsync(next);
        else
            engine().loadScene(next);
        // Clearing the name makes the request a single one. Otherwise a background load, during
        // which this component goes on updating, would be asked for again each frame.
        next.clear();
    }
};

// Reads the keys each frame.
class KeyWatcher : public eng::Component {
public:
    // The type has nothing to read from a scene file, and the tests add it in code.
    static void bind(eng::Binder<KeyWatcher>&) {}
    std::vector<std::string> seen;
    void update() override {
        const auto& in = engine().input();
        // Each frame becomes one string made of the press, the held state and the release. A key
        // going down and staying down reads "down held", and a frame with nothing reads "-".
        seen.push_back(std::string(in.keyDown("space") ? "down " : "") + (in.key("space") ? "held" : "-") +
                       (in.keyUp("space") ? " up" : ""));
    }
};

void addTypes(eng::TypeRegistry& t) {
    t.add<Ticker>("Ticker");
    t.add<KeyWatcher>("KeyWatcher");
}

class EngineStateTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so `kit` is ready to take the scene files. The
    // frame counts are global and must be emptied for each test.
    EngineStateTest() {
        g_frames.clear();
        kit.writeScene("First", R"([{"name": "Clock", "components": [{"type": "Ticker"}]}])");
        kit.writeScene("Second", R"([{"name": "Other", "components": [{"type": "Ticker"}]}])");
    }
    // Neither the object nor the component is checked for, so the path must lead to an object with
    // a Ticker. The reference is good only while that scene is loaded.
    Ticker& ticker(const std::string& path) { return *kit.scene().find(path)->get<Ticker>(); }
    testkit::TestEngine kit{addTypes};
};

TEST_F(EngineStateTest, TimeScaleVolumeAndDisplayOutliveTheScene) {
    eng::Engine& e = kit.engine();
    ASSERT_TRUE(kit.load("First").empty());
    e.setTimeScale(0.25f);
    e.setVolume(0.5f);
    // display() gives access to the engine's own settings, so assigning to it changes them in
    // place.
    e.display() = {2560, 1440, true, 60};
    ASSERT_TRUE(kit.load("Second").empty());
    EXPECT_FLOAT_EQ(e.timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(e.volume(), 0.5f);
    EXPECT_EQ(e.display().width, 2560);
    EXPECT_EQ(e.display().targetFrameRate, 60);

    // Negative values are not refused but raised to 0, for the time scale and the volume alike.
    e.setTimeScale(-2);
    EXPECT_FLOAT_EQ(e.timeScale(), 0);
    e.setVolume(-1);
    EXPECT_FLOAT_EQ(e.volume(), 0);
}

TEST_F(EngineStateTest, ASharedMaterialKeepsItsChangesAcrossSceneLoads) {
    eng::Material sky;
    sky.name = "Sky";
    sky.setFloat("_Exposure", 1);
    kit.engine().assets().addMaterial(sky);
    // Both scenes name the same sky, so each must be given the one material held by the assets
    // rather than a copy of its own.
    kit.write("scenes/Day.json", R"({"render": {"sky": "Sky"}, "objects": []})");
    kit.write("scenes/Night.json", R"({"render": {"sky": "Sky"}, "objects": []})");

    ASSERT_TRUE(kit.load("Day").empty());
    // The change is made through the first scene's sky. It must then be seen both through the
    // second scene and through the assets, which shows that all three lead to one material.
    kit.scene().render().sky->setFloat("_Exposure", 0.2f);
    ASSERT_TRUE(kit.load("Night").empty());
    EXPECT_FLOAT_EQ(kit.scene().render().sky->getFloat("_Exposure"), 0.2f);
    EXPECT_FLOAT_EQ(kit.engine().assets().material("Sky")->getFloat("_Exposure"), 0.2f);
    // A value that was never set reads as 0.
    EXPECT_FLOAT_EQ(kit.engine().assets().material("Sky")->getFloat("_Missing"), 0);
}

// quit() only raises a flag: the engine is still there to be asked afterwards, and ending the loop
// is left to whoever reads the flag.
TEST_F(EngineStateTest, QuitIsARequestTheRunnerSees) {
    EXPECT_FALSE(kit.engine().quitRequested());
    kit.engine().quit();
    EXPECT_TRUE(kit.engine().quitRequested());
}

TEST_F(EngineStateTest, OnlyWebLinksReachTheOpener) {
    // Query strings, percent escapes and letters outside ASCII in the host name must all pass
    // unchanged, as the opener's list is compared with these strings exactly.
    const std::string allowed[] = {"https://example.com/app?id=1&x=%20y", "http://example.com",
                                   "https://örnek.com.tr/sayfa"};
    // The list covers other schemes, spaces, control characters, a missing host and excessive
    // length. The explicit 22 keeps the zero byte: the address before it has 20 characters, then
    // come the zero and an x. Without the length the string would end at 20 and be an ordinary
    // link.
    const std::string refused[] = {"file:///etc/passwd",
                                   "javascript:alert(1)",
                                   "https://example.com/a b",
                                   "https://example.com/\nrm -rf",
                                   std::string("https://example.com/\0x", 22),
                                   "https://example.com/\x7f",
                                   "",
                                   "https://",
                                   "http:/example.com",
                                   "ftp://example.com",
                                   " https://example.com",
                                   "https://example.com/" + std::string(5000, 'a')};
    for (const std::string& url : allowed) EXPECT_TRUE(kit.engine().openLink(url)) << url;
    EXPECT_EQ(kit.opened, std::vector<std::string>(std::begin(allowed), std::end(allowed)));
    for (const std::string& url : refused) {
        // A new capture for each link lets the test ask for exactly one line of diagnostics per
        // refusal.
        eng::LogCapture diagnostics;
        EXPECT_FALSE(kit.engine().openLink(url)) << url;
        EXPECT_EQ(diagnostics.lines().size(), 1u) << url;
    }
    // The counts still match the allowed links after all the refusals, so no refused link reached
    // the opener or the engine's own record.
    EXPECT_EQ(kit.opened.size(), std::size(allowed));
    EXPECT_EQ(kit.engine().openedLinks().size(), std::size(allowed));
}

TEST_F(EngineStateTest, ALoadAskedForInAFrameReplacesTheSceneAtItsEnd) {
    ASSERT_TRUE(kit.load("First").empty());
    EXPECT_EQ(kit.engine().sceneName(), "First");
    // This reference dies with the scene, so it is used only before the frame that replaces it;
    // afterwards the object is looked up again and must be missing.
    Ticker& clock = ticker("Clock");
    clock.next = "Second";
    kit.engine().frame(0.1f);
    EXPECT_EQ(g_frames["Clock"], 1);  // that frame ran in full, in the old scene
    EXPECT_EQ(kit.engine().sceneName(), "Second");
    EXPECT_EQ(kit.scene().find("Clock"), nullptr);
    kit.frames(1);
    EXPECT_EQ(g_frames["Other"], 1);
}

TEST_F(EngineStateTest, TheLastLoadAskedForWins) {
    kit.writeScene("Third", "[]");
    ASSERT_TRUE(kit.load("First").empty());
    // Both loads are asked for outside a frame and wait for the next one. The second request
    // replaces the first instead of queueing behind it.
    kit.engine().loadScene("Second");
    kit.engine().loadScene("Third");
    kit.frames(1);
    EXPECT_EQ(kit.engine().sceneName(), "Third");
}

TEST_F(EngineStateTest, ABackgroundLoadKeepsTheCurrentSceneRunningUntilTheNewOneIsReady) {
    ASSERT_TRUE(kit.load("First").empty());
    kit.frames(1);
    Ticker& clock = ticker("Clock");
    clock.next = "Second";
    clock.background = true;
    int framesWhileLoading = 0;
    // The limit of ten frames turns a load that never finishes into a failure of the checks below
    // instead of an endless loop.
    for (int i = 0; i < 10 && kit.engine().sceneName() == "First"; ++i) {
        kit.frames(1);
        if (kit.engine().loading()) ++framesWhileLoading;
    }
    EXPECT_EQ(kit.engine().sceneName(), "Second");
    EXPECT_FALSE(kit.engine().loading());
    EXPECT_GE(framesWhileLoading, 1);
    // The 2 stands for the frame before the loop and the one in which the load ended. If one frame
    // ends with the load still going and the next ends it, the clock has counted 1 + 2 = 3, which
    // is 2 + 1.
    EXPECT_GE(g_frames["Clock"], 2 + framesWhileLoading);  // the old scene's frames went on meanwhile
    EXPECT_TRUE(kit.engine().loadErrors().empty());
}

TEST_F(EngineStateTest, AFailedLoadLeavesTheCurrentSceneRunning) {
    // "Nope" is not among the types registered by addTypes, so building this scene must fail.
    kit.writeScene("Broken", R"([{"name": "A", "components": [{"type": "Nope"}]}])");
    for (bool background : {false, true}) {
        // Both rounds start from a fresh First with no frames counted, so the second way of
        // loading is judged on its own three frames.
        ASSERT_TRUE(kit.load("First").empty());
        g_frames.clear();
        eng::LogCapture diagnostics;
        if (background)
            kit.engine().loadSceneAsync("Broken");
        else
            kit.engine().loadScene("Broken");
        kit.frames(3);
        EXPECT_EQ(kit.engine().sceneName(), "First") << background;
        EXPECT_FALSE(kit.engine().loading());
        // One error after three frames means the failed load is not tried again each frame. In the
        // second round it also means that the errors of the first have been dropped.
        ASSERT_EQ(kit.engine().loadErrors().size(), 1u);
        EXPECT_NE(kit.engine().loadErrors()[0].find("scenes/Broken.json: A: components"), std::string::npos);
        EXPECT_TRUE(diagnostics.contains("Broken"));
        EXPECT_EQ(g_frames["Clock"], 3);
    }
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    eng::Random a(42), b(42), c(43);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 100; ++i) {
        fromA.push_back(a.range(0, 1000));
        fromB.push_back(b.range(0, 1000));
        fromC.push_back(c.range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // Seeding again restarts the sequence from its beginning, whatever has been drawn since: the
    // next number is the first one drawn with that seed.
    a.seed(42);
    EXPECT_EQ(a.range(0, 1000), fromA[0]);
}

TEST(Random, IntegersStayBelowTheUpperBoundAndReachEveryValue) {
    struct Case {
        int lo, hi;
    };
    // The upper bound is left out, so {5, 6} can give only 5 and {-3, 4} gives seven values. Two
    // ranges lie at the very ends of int, where stepping past a bound would overflow.
    for (const Case c : {Case{0, 2}, Case{-3, 4}, Case{5, 6}, Case{INT_MAX - 2, INT_MAX}, Case{INT_MIN, INT_MIN + 3}}) {
        eng::Random r(7);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        // With at most seven values and 2000 draws, each should turn up many times over. The fixed
        // seed makes the outcome the same on every run.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo)) << c.lo << " " << c.hi;
    }
    // The width of this range is 4294967295, which does not fit in an int, so a plain hi - lo
    // would overflow.
    eng::Random wide(9);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(wide.range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, AnEmptyOrBackwardRangeGivesItsLowerEnd) {
    eng::Random r;
    // For a backward range the result is the first argument, not the smaller one: {5, 2} gives 5.
    for (auto [lo, hi] : {std::pair{3, 3}, std::pair{5, 2}, std::pair{INT_MAX, INT_MIN}}) EXPECT_EQ(r.range(lo, hi), lo);
}

TEST(Random, FloatsStayWithinTheirRange) {
    eng::Random r(1);
    // The two start at the opposite ends, so that the first draw sets both. They show that the
    // values spread over nearly the whole range instead of crowding in the middle.
    float least = 1, most = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        least = std::min(least, v);
        most = std::max(most, v);
        // Unlike the integer range, the float one may return its upper end, hence the check that
        // allows 3 itself.
        const float w = r.range(-2.f, 3.f);
        ASSERT_GE(w, -2.f);
        ASSERT_LE(w, 3.f);
    }
    EXPECT_LT(least, 0.01f);
    EXPECT_GT(most, 0.99f);
}

TEST_F(EngineStateTest, KeyPressesAndReleasesLastOneFrameAndHeldKeysLast) {
    // Keys are pressed and released between frames, and each frame's reading is added to `seen`,
    // so the list at the end has one entry for each of the nine frames run.
    kit.emptyScene().createObject("Keys").add<KeyWatcher>();
    kit.frames(1);  // set-up
    eng::Input& in = kit.engine().input();
    in.press("space");
    kit.frames(3);
    in.press("space");  // already held: no second press
    kit.frames(1);
    in.release("space");
    kit.frames(2);
    in.press("space");  // a tap within one frame
    in.release("space");
    kit.frames(2);
    // In order: one idle frame; three after the press, only the first with "down"; one after the
    // repeated press, with no new "down"; two after the release, only the first with "up"; and two
    // after the tap. The tap shows both edges in one frame although the key is no longer held.
    EXPECT_EQ(kit.scene().find("Keys")->get<KeyWatcher>()->seen,
              (std::vector<std::string>{"-", "down held", "held", "held", "held", "- up", "-", "down - up", "-"}));
}

}  // namespace
