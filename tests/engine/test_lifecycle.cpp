// Component registration and lifecycle: creation, activation, set-up, the frame phases, physics
// steps, drawing, deactivation and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Object;

// Every hook a probe sees, as "Object.hook", in call order.
std::vector<std::string> g_log;
// Extra behaviour for one hook of one object, keyed like the log ("Spawner.update").
std::map<std::string, std::function<void(eng::Component&)>> g_actions;

// Writes the hooks it receives to g_log and then runs the action a test has put in g_actions for
// that entry. Tests can so both read the order of calls and change the scene from inside a chosen
// hook.
class Probe : public eng::Component {
public:
    // The names bound here are the ones the type registry test looks up, and that lookup is
    // case-sensitive.
    static void bind(eng::Binder<Probe>& b) { b.field("count", &Probe::count).handler("Ping", &Probe::Ping); }
    int count = 0;
    void Ping() { ++count; }

    void onCreate() override { record("create"); }
    void onEnable() override { record("enable"); }
    void onStart() override { record("start"); }
    void fixedUpdate() override { record("fixed"); }
    void update() override { record("update"); }
    void lateUpdate() override { record("late"); }
    // Position and text are read back by the drawing test, so changing them here means changing
    // that test too.
    void onGui(eng::Gui& gui) override {
        record("gui");
        gui.label({1, 2}, {30, 40}, object().name());
    }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }

private:
    // The entry goes into the log before its action runs, so an action that counts its own entry
    // already sees the current call: in the first Spawner.update the count is 1, not 0.
    void record(const std::string& hook) {
        const std::string entry = object().name() + "." + hook;
        g_log.push_back(entry);
        // Uses find because operator[] would insert an empty function, and calling an empty
        // std::function throws. The action may set off hooks of other probes, which re-enter
        // record; it must not clear g_actions, as that would destroy the function while it runs.
        if (auto it = g_actions.find(entry); it != g_actions.end()) it->second(*this);
    }
};

// Overrides no frame hook itself: its parent class's update must still be called.
class DerivedProbe : public Probe {
public:
    static void bind(eng::Binder<DerivedProbe>&) {}
};

// Has neither hooks nor fields. It is not added to an object in these tests, so it stands for the
// type a lookup cannot find.
class Quiet : public eng::Component {
public:
    static void bind(eng::Binder<Quiet>&) {}
};

// Points at a probe from a scene file.
class Watcher : public eng::Component {
public:
    static void bind(eng::Binder<Watcher>& b) { b.field("probe", &Watcher::probe); }
    Probe* probe = nullptr;
};

// The strings are the "type" names that the scene files below use. A type has to be registered
// here before a scene can name it.
void addTypes(eng::TypeRegistry& t) {
    t.add<Probe>("Probe");
    t.add<DerivedProbe>("DerivedProbe");
    t.add<Quiet>("Quiet");
    t.add<Watcher>("Watcher");
}

long countOf(const std::string& entry) { return std::count(g_log.begin(), g_log.end(), entry); }

// Position of the first or last entry; -1 when absent.
long firstOf(const std::string& entry) {
    auto it = std::find(g_log.begin(), g_log.end(), entry);
    // Since -1 is below every real index, a less-than check whose left-hand entry is missing holds
    // by itself. Where presence matters, a count or the object's hook list has to be checked as
    // well.
    return it == g_log.end() ? -1 : it - g_log.begin();
}
long lastOf(const std::string& entry) {
    auto it = std::find(g_log.rbegin(), g_log.rend(), entry);
    // For a match at index i, rend() - it is i + 1, hence the final subtraction. In a log of five
    // entries with the match at index 3, the reverse iterator stands one past rbegin(), the
    // distance to rend() is 4 and the result is 3.
    return it == g_log.rend() ? -1 : static_cast<long>(g_log.rend() - it) - 1;
}

// The hooks of one object, in order.
std::vector<std::string> hooksOf(const std::string& name) {
    std::vector<std::string> out;
    // Only a match at position 0 counts, and the dot belongs to the prefix: "A" takes "A.create"
    // and yields "create", but does not take "AB.create".
    for (const auto& e : g_log)
        if (e.rfind(name + ".", 0) == 0) out.push_back(e.substr(name.size() + 1));
    return out;
}

// The log and the actions are globals shared by all tests, so the fixture resets them around each
// one, while the engine in kit is built anew for each test.
class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() {
        // The constructor's body runs after kit has been built, so anything logged during that
        // construction is dropped as well.
        g_log.clear();
        g_actions.clear();
    }
    // This body runs before kit is destroyed. Actions hold references to locals of a test that has
    // already returned, so a hook called while the engine is torn down must not find them.
    ~LifecycleTest() override { g_actions.clear(); }

    // On an active object the create and enable hooks have already run when this returns; on an
    // inactive one neither has.
    Probe& addProbe(Object& o) { return o.add<Probe>(); }
    // Frames of exactly one physics step each, so every frame's hooks are known.
    void frames(int n) { kit.frames(n, 0.02f); }
    testkit::TestEngine kit{addTypes};
};

TEST_F(LifecycleTest, ALoadedSceneCreatesEverythingBeforeSetUpAndSetsUpBeforeTheFirstFrame) {
    kit.writeScene("Order", R"([
      {"name": "A", "components": [{"type": "Probe"}], "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Probe"}]},
      {"name": "Off", "components": [{"type": "Probe", "enabled": false}]},
      {"name": "C", "components": [{"type": "Probe"}]}
    ])");
    ASSERT_TRUE(kit.load("Order").empty());
    kit.frames(2);

    // The minimums start above any index the log reaches and the maximums below the first one, so
    // the first object visited replaces them.
    long lastCreate = -1, firstStart = 1 << 30, lastStart = -1, firstUpdate = 1 << 30;
    // Hidden and Off are left out because they get no start or update: firstOf would return -1 for
    // them and pull both minimums down to -1.
    for (const char* n : {"A", "B", "C"}) {
        EXPECT_EQ(countOf(std::string(n) + ".create"), 1) << n;
        EXPECT_EQ(countOf(std::string(n) + ".start"), 1) << n;
        // Two updates for two frames also shows that loading the scene does not itself run a frame
        // on the new objects.
        EXPECT_EQ(countOf(std::string(n) + ".update"), 2) << n;
        EXPECT_LT(firstOf(std::string(n) + ".create"), firstOf(std::string(n) + ".enable")) << n;
        lastCreate = std::max(lastCreate, firstOf(std::string(n) + ".create"));
        firstStart = std::min(firstStart, firstOf(std::string(n) + ".start"));
        lastStart = std::max(lastStart, firstOf(std::string(n) + ".start"));
        firstUpdate = std::min(firstUpdate, firstOf(std::string(n) + ".update"));
    }
    EXPECT_LT(lastCreate, firstStart);
    EXPECT_LT(lastStart, firstUpdate);
    // Off has a disabled component on an active object, so it is created together with the rest of
    // the scene even though it is not enabled.
    EXPECT_LT(lastOf("Off.create"), firstStart);

    EXPECT_TRUE(hooksOf("Hidden").empty());  // not yet active: not even created
    EXPECT_EQ(hooksOf("Off"), std::vector<std::string>{"create"});  // created, but never enabled
}

// A batch is what one load or one activation brings to life: every creation call in it runs before
// any activation call, so an activation may rely on any object of the batch being created.
TEST_F(LifecycleTest, EveryCreationOfABatchRunsBeforeAnyActivation) {
    // C carries two probes that log under the same name. This catches an engine that creates and
    // enables one component after the other on the same object.
    kit.writeScene("Batch", R"([
      {"name": "A", "components": [{"type": "Probe"}], "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
      {"name": "C", "components": [{"type": "Probe"}, {"type": "Probe"}]},
      {"name": "Panel", "active": false, "components": [{"type": "Probe"}],
       "children": [{"name": "D", "components": [{"type": "Probe"}]}, {"name": "E", "components": [{"type": "Probe"}]}]}
    ])");
    ASSERT_TRUE(kit.load("Batch").empty());
    auto lastCreateBeforeFirstEnable = [](const std::vector<const char*>& names) {
        long lastCreate = -1, firstEnable = 1 << 30;
        for (const char* n : names) {
            // The last creation is set against the first activation, so with several probes under
            // one name the strictest pair is compared.
            lastCreate = std::max(lastCreate, lastOf(std::string(n) + ".create"));
            firstEnable = std::min(firstEnable, firstOf(std::string(n) + ".enable"));
        }
        // Without the first condition a batch that logged nothing would pass, as -1 is less than
        // the starting value of firstEnable.
        return lastCreate >= 0 && lastCreate < firstEnable;
    };
    EXPECT_TRUE(lastCreateBeforeFirstEnable({"A", "B", "C"})) << testkit::joined(g_log);

    // Showing Panel starts a second batch made of Panel, D and E. The log is emptied so that
    // entries of the first batch cannot take part in the comparison.
    g_log.clear();
    kit.scene().find("Panel")->setActive(true);
    EXPECT_TRUE(lastCreateBeforeFirstEnable({"Panel", "D", "E"})) << testkit::joined(g_log);
}

// Follows one hidden object through two activations and compares its complete log, so an extra or
// repeated hook fails as surely as a missing one.
TEST_F(LifecycleTest, AnInactiveObjectIsCreatedAtItsFirstActivationAndSetUpOnce) {
    kit.writeScene("Late", R"([{"name": "Panel", "active": false, "components": [{"type": "Probe"}]}])");
    ASSERT_TRUE(kit.load("Late").empty());
    Object* panel = kit.scene().find("Panel");
    frames(1);
    EXPECT_TRUE(hooksOf("Panel").empty());

    panel->setActive(true);
    EXPECT_EQ(hooksOf("Panel"), (std::vector<std::string>{"create", "enable"}));  // at once, not next frame
    frames(1);
    panel->setActive(false);
    frames(1);
    panel->setActive(true);
    frames(1);
    // The second activation brings only enable: create and start appear once in the whole list.
    // The frame spent hidden, between disable and the second enable, leaves no entry.
    EXPECT_EQ(hooksOf("Panel"), (std::vector<std::string>{"create", "enable", "start", "fixed", "update", "late", "gui",
                                                          "disable", "enable", "fixed", "update", "late", "gui"}))
        << testkit::joined(g_log);
}

TEST_F(LifecycleTest, SetUpWaitsUntilTheComponentIsActiveAndEnabled) {
    eng::Scene& s = kit.emptyScene();
    Object& o = s.createObject("Box");
    // The object is active, so create and enable are logged here, while start is left to the next
    // frame.
    Probe& p = addProbe(o);
    o.setActive(false);  // hidden again before its set-up ran
    frames(2);
    EXPECT_EQ(hooksOf("Box"), (std::vector<std::string>{"create", "enable", "disable"}));

    o.setActive(true);
    // Showing the object logs enable and this line logs disable, both before any frame runs. The
    // set-up is therefore still outstanding when the two frames pass.
    p.setEnabled(false);
    frames(2);
    EXPECT_EQ(countOf("Box.start"), 0);
    EXPECT_FALSE(p.started());

    // Only now are the object active and the component enabled when a frame begins, so the start
    // that was held back since the probe was added runs in it, ahead of the first fixed and
    // update.
    p.setEnabled(true);
    frames(1);
    EXPECT_EQ(hooksOf("Box"), (std::vector<std::string>{"create", "enable", "disable", "enable", "disable", "enable",
                                                        "start", "fixed", "update", "late", "gui"}))
        << testkit::joined(g_log);
}

TEST_F(LifecycleTest, ADisabledComponentGetsNoFrameCallsAndNoSecondSetUp) {
    eng::Scene& s = kit.emptyScene();
    Object& o = s.createObject("Box");
    Probe& p = addProbe(o);
    frames(1);
    p.setEnabled(false);
    // Drops the disable entry that setEnabled has just logged, so an empty log means that the
    // three frames called nothing.
    g_log.clear();
    frames(3);
    EXPECT_TRUE(hooksOf("Box").empty()) << testkit::joined(g_log);
    EXPECT_FALSE(p.isActiveAndEnabled());

    p.setEnabled(true);
    frames(1);
    // There is no start in this list, because the first frame had already set the component up.
    EXPECT_EQ(hooksOf("Box"), (std::vector<std::string>{"enable", "fixed", "update", "late", "gui"}));

    // Disabled while its object is hidden: nothing to hear now, and no enable on showing it.
    o.setActive(false);
    p.setEnabled(false);
    g_log.clear();
    o.setActive(true);
    frames(1);
    EXPECT_TRUE(hooksOf("Box").empty()) << testkit::joined(g_log);
}

// What another component does to a later one during the update pass decides, at once, whether
// the later one is still called in that pass.
TEST_F(LifecycleTest, AChangeMidPassDecidesAtOnceWhetherALaterComponentIsCalled) {
    // One change made from Changer's update. startEnabled is the probe's state when the pass
    // begins, and updated tells whether Victim's update is still expected in that pass.
    struct Case {
        const char* name;
        bool startEnabled;
        std::function<void(Object& victim, Probe& probe)> change;
        bool updated;
    };
    // The victim has a parent so that one case can hide it through an ancestor. A destroy request,
    // unlike hiding, leaves the update in place, since objects go at the end of the frame.
    const Case cases[] = {
        {"disabled", true, [](Object&, Probe& p) { p.setEnabled(false); }, false},
        {"object hidden", true, [](Object& v, Probe&) { v.setActive(false); }, false},
        {"parent hidden", true, [](Object& v, Probe&) { v.parent()->setActive(false); }, false},
        {"enabled again", false, [](Object&, Probe& p) { p.setEnabled(true); }, true},
        {"destroy asked", true, [](Object& v, Probe&) { v.scene().destroy(v); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Scene& s = kit.emptyScene();
        // Changer is created before Victim, so its update comes first in the pass. In the other
        // order the change would come too late to affect Victim's call.
        addProbe(s.createObject("Changer"));
        Object& parent = s.createObject("Parent");
        Object& victim = s.createObject("Victim", &parent);
        Probe& probe = addProbe(victim);
        // Sets the victim's probe up while it is still enabled. In the "enabled again" case it
        // therefore has no start outstanding and can be updated in the very pass that enables it.
        frames(1);
        probe.setEnabled(c.startEnabled);
        g_actions["Changer.update"] = [&](eng::Component&) { c.change(victim, probe); };
        g_log.clear();
        frames(1);
        // The action captures locals of this loop round by reference, so it has to go before they
        // do.
        g_actions.clear();
        EXPECT_EQ(countOf("Victim.update"), c.updated ? 1 : 0) << testkit::joined(g_log);
    }
}

TEST_F(LifecycleTest, AComponentAddedInCodeIsSetUpBeforeItsFirstFrame) {
    eng::Scene& s = kit.emptyScene();
    Object& spawner = s.createObject("Spawner");
    addProbe(spawner);
    Object& child = s.createObject("Child");
    g_actions["Spawner.update"] = [&](eng::Component&) {
        // Limits the action to the first frame. Spawner is updated in the second frame too and
        // would otherwise give Child a second probe, doubling its entries.
        if (countOf("Spawner.update") == 1) child.add<Probe>();
    };
    frames(1);
    // Created and enabled at once, but its first frame call waits for the next frame's set-up.
    EXPECT_EQ(hooksOf("Child"), (std::vector<std::string>{"create", "enable"}));
    frames(1);
    EXPECT_EQ(hooksOf("Child"),
              (std::vector<std::string>{"create", "enable", "start", "fixed", "update", "late", "gui"}));

    Object& hidden = s.createObject("Hidden");
    hidden.setActive(false);
    // The object is inactive when the probe is added, so even create is held back.
    addProbe(hidden);
    frames(1);
    EXPECT_TRUE(hooksOf("Hidden").empty());
}

TEST_F(LifecycleTest, OneFrameRunsPhysicsStepsThenFrameCallsThenLateCallsThenDrawing) {
    eng::Scene& s = kit.emptyScene();
    addProbe(s.createObject("A"));
    addProbe(s.createObject("B"));
    // A frame of zero length sets the components up without a physics step, so no start entry
    // disturbs the comparison below.
    kit.frames(1, 0);  // set-up
    g_log.clear();
    // 0.04 s makes two steps of 0.02 s. Both objects finish the first step before either begins
    // the second, hence A, B, A, B rather than A, A, B, B.
    kit.frames(1, 0.04f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.fixed", "B.fixed", "A.fixed", "B.fixed", "A.update", "B.update",
                                               "A.late", "B.late", "A.gui", "B.gui"}));
}

TEST_F(LifecycleTest, ImmediateModeDrawingIsFreshEachFrame) {
    eng::Scene& s = kit.emptyScene();
    Probe& p = addProbe(s.createObject("Hud"));
    kit.frames(2);
    const auto& items = kit.engine().ui().gui().items();
    // Two frames have each drawn one label, yet only one item is held: the list is rebuilt for
    // each frame. If it accumulated, there would be two.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "Hud");
    EXPECT_EQ(items[0].position, eng::Vec2(1, 2));
    p.setEnabled(false);
    kit.frames(1);
    EXPECT_TRUE(kit.engine().ui().gui().items().empty());
}

// dt is the unscaled length of one frame in seconds, scale the time scale during the run, and
// fixedSteps the total number of steps expected over all the frames.
struct StepCase {
    float dt, scale;
    int frames;
    int fixedSteps;
};

// TEST_P needs a class that is both a test fixture and a source of parameters. Deriving from
// LifecycleTest adds the parameter while keeping its kit and log handling.
class PhysicsStepTest : public LifecycleTest, public ::testing::WithParamInterface<StepCase> {};

// Physics steps are 0.02 s of game time; frame calls run every frame, even with time stopped.
TEST_P(PhysicsStepTest, StepsFollowGameTimeAndFramesRunRegardless) {
    const StepCase c = GetParam();
    eng::Scene& s = kit.emptyScene();
    addProbe(s.createObject("Body"));
    kit.frames(1, 0);  // set-up
    kit.engine().setTimeScale(c.scale);
    g_log.clear();
    // Read after the set-up frame, so that only the frames of the case itself are measured.
    const double start = kit.engine().time().time();
    kit.frames(c.frames, c.dt);
    EXPECT_EQ(countOf("Body.fixed"), c.fixedSteps);
    EXPECT_EQ(countOf("Body.update"), c.frames);
    EXPECT_EQ(countOf("Body.late"), c.frames);
    const eng::Time& t = kit.engine().time();
    EXPECT_FLOAT_EQ(t.deltaTime(), c.dt * c.scale);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), c.dt);
    // The engine's clock is a sum over many frames, so it is compared with a tolerance instead of
    // exactly.
    EXPECT_NEAR(t.time() - start, double(c.dt) * c.scale * c.frames, 1e-4);
    EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.02f);
}

// Sixty frames of 1/60 s are 1 s, which is 50 steps of 0.02 s; half speed gives 25 and double
// speed 100. Three frames of 1/150 s together make just one step, although the rounded floats need
// not add up to exactly 0.02. With scale 0 no step runs, however many frames pass.
INSTANTIATE_TEST_SUITE_P(Time, PhysicsStepTest,
                         ::testing::Values(StepCase{1.f / 60, 1, 60, 50}, StepCase{1.f / 60, 0.5f, 60, 25},
                                           StepCase{1.f / 60, 2, 60, 100}, StepCase{1.f / 60, 0, 120, 0},
                                           StepCase{0.02f, 1, 10, 10}, StepCase{1.f / 150, 1, 3, 1},
                                           StepCase{0.1f, 0, 30, 0}));

TEST_F(LifecycleTest, StoppingTimeMidStepLeavesThePartialStepWaiting) {
    eng::Scene& s = kit.emptyScene();
    addProbe(s.createObject("Body"));
    kit.frames(1, 0);
    kit.frames(1, 0.03f);  // one step, 0.01 s left over
    EXPECT_EQ(countOf("Body.fixed"), 1);
    kit.engine().setTimeScale(0);
    // Three seconds of unscaled time pass at scale 0. They must neither add to the 0.01 s left
    // over nor discard it.
    kit.frames(100, 0.03f);
    EXPECT_EQ(countOf("Body.fixed"), 1);
    kit.engine().setTimeScale(1);
    // The 0.01 s kept from before the stop and this 0.01 s make 0.02 s, which is the second step.
    // Had the remainder been lost, the count would stay at 1.
    kit.frames(1, 0.01f);
    EXPECT_EQ(countOf("Body.fixed"), 2);
}

TEST_F(LifecycleTest, DestroyingTakesEffectAtTheEndOfTheFrame) {
    eng::Scene& s = kit.emptyScene();
    Object& killer = s.createObject("Killer");
    addProbe(killer);
    Object& victim = s.createObject("Victim");
    addProbe(victim);
    Object& child = s.createObject("Kid", &victim);
    addProbe(child);
    Object& neverShown = s.createObject("Never", &victim);
    // Hidden before the probe is added, so that probe is not created and must not hear of its end
    // either.
    neverShown.setActive(false);
    addProbe(neverShown);
    // Frames of zero length run start, update, late and gui but no physics step, which is why no
    // "fixed" appears in the lists below.
    kit.frames(1, 0);
    // Killer was created before Victim, so the request is made before Victim's update in the same
    // pass. That update still appears in the log.
    g_actions["Killer.update"] = [&](eng::Component& c) { c.scene().destroy(victim); };
    g_log.clear();

    kit.frames(1, 0);
    // Still there for the rest of the frame, gone at its end.
    EXPECT_EQ(hooksOf("Victim"), (std::vector<std::string>{"update", "late", "gui", "disable", "destroy"}));
    EXPECT_EQ(hooksOf("Kid"), (std::vector<std::string>{"update", "late", "gui", "disable", "destroy"}));
    EXPECT_TRUE(hooksOf("Never").empty());  // never created, so nothing to end
    // Killer's drawing is the last hook it gets in the frame, so the victim's end comes after
    // drawing, not merely after the update pass.
    EXPECT_LT(lastOf("Killer.gui"), firstOf("Victim.disable"));
    EXPECT_EQ(s.find("Victim"), nullptr);
    // victim and child are still read after their destruction, here and in the second destroy
    // below. The objects must therefore stay readable for that long, although the scene no longer
    // finds them and their components are gone from lookups.
    EXPECT_TRUE(victim.destroyed());
    EXPECT_TRUE(child.destroyed());
    EXPECT_EQ(victim.get<Probe>(), nullptr);

    g_actions.clear();
    g_log.clear();
    kit.frames(2, 0);
    EXPECT_TRUE(hooksOf("Victim").empty());
    EXPECT_TRUE(hooksOf("Kid").empty());
    // Shows that the two frames really ran, so the empty lists above mean that the destroyed
    // objects were skipped.
    EXPECT_EQ(countOf("Killer.update"), 2);

    s.destroy(victim);  // twice is harmless
    kit.frames(1, 0);
    EXPECT_EQ(countOf("Victim.destroy"), 0);
}

TEST_F(LifecycleTest, AnObjectDestroyedDuringDestructionGoesAtTheSameFrameEnd) {
    eng::Scene& s = kit.emptyScene();
    Object& first = s.createObject("First");
    addProbe(first);
    Object& second = s.createObject("Second");
    addProbe(second);
    kit.frames(1, 0);
    // The second request is made while the frame's destructions are already being carried out. The
    // scene has to pick it up in the same round instead of leaving it for the next frame.
    g_actions["First.destroy"] = [&](eng::Component& c) { c.scene().destroy(second); };
    s.destroy(first);
    kit.frames(1, 0);
    EXPECT_TRUE(second.destroyed());
    g_log.clear();
    kit.frames(1, 0);
    // Both objects that carried probes are gone, so a further frame has nothing to call.
    EXPECT_TRUE(g_log.empty()) << testkit::joined(g_log);
}

TEST_F(LifecycleTest, ReplacingTheSceneEndsEveryComponentOfTheOldOne) {
    kit.writeScene("One", R"([{"name": "Old", "components": [{"type": "Probe"}]}])");
    kit.writeScene("Two", R"([{"name": "New", "components": [{"type": "Probe"}]}])");
    ASSERT_TRUE(kit.load("One").empty());
    kit.frames(1, 0);
    // The old scene gets one more round of update, late and gui during this call before it is
    // ended. That is the second round in the list below, where only one frame was asked for
    // directly.
    ASSERT_TRUE(kit.load("Two").empty());
    EXPECT_EQ(hooksOf("Old"), (std::vector<std::string>{"create", "enable", "start", "update", "late", "gui", "update",
                                                        "late", "gui", "disable", "destroy"}));
    // The old components are ended before the first new one is created, so the two scenes' probes
    // do not overlap.
    EXPECT_LT(lastOf("Old.destroy"), firstOf("New.create"));
}

TEST(TypeRegistry, RegistersEachTypeOnceWithItsFieldsAndHandlers) {
    eng::TypeRegistry t;
    t.add<Probe>("Probe");
    EXPECT_THROW(t.add<Probe>("Probe"), std::logic_error);
    const eng::TypeInfo* info = t.find("Probe");
    ASSERT_NE(info, nullptr);
    // Finding by name and by type lead to the same TypeInfo. They differ for an unregistered type,
    // where find returns null and of throws.
    EXPECT_EQ(&t.of<Probe>(), info);
    EXPECT_NE(info->field("count"), nullptr);
    EXPECT_EQ(info->field("Count"), nullptr);  // names are case-sensitive
    ASSERT_NE(info->handler("Ping"), nullptr);
    EXPECT_EQ(info->handler("Pong"), nullptr);
    EXPECT_EQ(t.find("Nothing"), nullptr);
    EXPECT_THROW(t.of<Quiet>(), std::logic_error);

    // The component is made without an object to carry it. Ping can be called all the same because
    // it touches only count, whereas the frame hooks ask the object for its name.
    auto made = info->create();
    info->handler("Ping")->call(*made);
    EXPECT_EQ(static_cast<Probe&>(*made).count, 1);
}

TEST_F(LifecycleTest, AnInheritedFrameHookIsStillCalled) {
    eng::Scene& s = kit.emptyScene();
    s.createObject("Heir").add<DerivedProbe>();
    kit.frames(2);
    EXPECT_EQ(countOf("Heir.update"), 2);
}

TEST_F(LifecycleTest, LookupsMatchTheExactTypeAndOnlyTheBaseLookupTakesDerivedOnes) {
    eng::Scene& s = kit.emptyScene();
    Object& heir = s.createObject("Heir");
    DerivedProbe& derived = heir.add<DerivedProbe>();
    Object& plain = s.createObject("Plain", &heir);
    Probe& probe = plain.add<Probe>();

    // The object does carry a Probe by inheritance, but get compares the exact type and ignores
    // it.
    EXPECT_EQ(heir.get<Probe>(), nullptr);
    EXPECT_EQ(heir.get<DerivedProbe>(), &derived);
    EXPECT_EQ(heir.getDerived<Probe>(), &derived);
    EXPECT_EQ(heir.getDerived<eng::Component>(), &derived);
    // Passes over the DerivedProbe on heir itself, which is no exact match, and reaches the plain
    // Probe on the child.
    EXPECT_EQ(heir.getInChildren<Probe>(), &probe);
    EXPECT_EQ(plain.getInParent<DerivedProbe>(), &derived);
    EXPECT_EQ(plain.get<Quiet>(), nullptr);
    EXPECT_EQ(s.findComponents<Probe>(), std::vector<Probe*>{&probe});
    EXPECT_EQ(s.findComponent<DerivedProbe>(), &derived);
    EXPECT_EQ(s.findComponent<Quiet>(), nullptr);
}

TEST_F(LifecycleTest, AFieldOfABaseTypeTakesADerivedComponent) {
    kit.writeScene("Watch", R"([
      {"name": "Heir", "components": [{"type": "DerivedProbe"}]},
      {"name": "Eye", "components": [{"type": "Watcher", "probe": "Heir"}]}
    ])");
    ASSERT_TRUE(kit.load("Watch").empty());
    // The file names the object Heir, and the field of type Probe* receives the DerivedProbe found
    // there. References in scene files thus accept derived types, unlike get.
    EXPECT_EQ(kit.scene().find("Eye")->get<Watcher>()->probe, kit.scene().find("Heir")->get<DerivedProbe>());
}

// The scene's per-type lists, which the renderer and the UI draw from, stay in depth-first order
// through additions, reparenting and destruction, inactive objects included.
TEST_F(LifecycleTest, ComponentsOfATypeComeInSceneOrder) {
    eng::Scene& s = kit.emptyScene();
    Object& first = s.createObject("First");
    Object& child = s.createObject("Child", &first);
    Object& second = s.createObject("Second");
    second.setActive(false);
    Probe& inSecond = addProbe(second);  // added in another order than the scene's
    Probe& inChild = addProbe(child);
    Probe& inFirst = addProbe(first);
    using List = std::vector<Probe*>;
    EXPECT_EQ(s.findComponents<Probe>(), (List{&inFirst, &inChild, &inSecond}));

    // Child now comes after Second, its new parent, although neither probe was added again: the
    // list has to follow the tree, not the order of adding.
    child.setParent(&second);
    EXPECT_EQ(s.findComponents<Probe>(), (List{&inFirst, &inSecond, &inChild}));
    // Late is the newest object but sits under First, so its probe goes between those of First and
    // Second instead of at the end.
    Probe& inLate = addProbe(s.createObject("Late", &first));
    EXPECT_EQ(s.findComponents<Probe>(), (List{&inFirst, &inLate, &inSecond, &inChild}));

    s.destroy(first);
    EXPECT_EQ(s.findComponents<Probe>().size(), 4u);  // gone at the end of the frame
    frames(1);
    // Late went with its parent First, while Child survived because it had been moved under
    // Second.
    EXPECT_EQ(s.findComponents<Probe>(), (List{&inSecond, &inChild}));
    EXPECT_EQ(s.findComponent<Probe>(), &inSecond);
}

}  // namespace

// After every step, the active list holds exactly the probes that are enabled on active objects.
TEST_F(LifecycleTest, TheActiveComponentsOfATypeFollowEveryChangeOfActivity) {
    eng::Scene& s = kit.emptyScene();
    Object& parent = s.createObject("Parent");
    Object& child = s.createObject("Child", &parent);
    Object& other = s.createObject("Other");
    addProbe(parent);
    Probe& onChild = addProbe(child);
    addProbe(other);
    Probe& disabledFirst = addProbe(other);
    disabledFirst.setEnabled(false);

    // The steps build on one another, so their order matters. Four probes with one disabled make
    // 3; hiding Parent takes its own and Child's away and leaves 1. Near the end, destroying Other
    // takes Child along, which had been moved under it, and leaves only Parent's probe.
    const struct {
        const char* step;
        std::function<void()> change;
        std::size_t active;
    } steps[] = {
        {"as made", [] {}, 3},
        {"parent hidden", [&] { parent.setActive(false); }, 1},
        {"child disabled while hidden", [&] { onChild.setEnabled(false); }, 1},
        {"parent shown", [&] { parent.setActive(true); }, 2},
        {"child enabled", [&] { onChild.setEnabled(true); }, 3},
        {"child moved under the hidden other", [&] { other.setActive(false); child.setParent(&other); }, 1},
        {"other shown", [&] { other.setActive(true); }, 3},
        {"disabled one enabled", [&] { disabledFirst.setEnabled(true); }, 4},
        {"child hidden itself", [&] { child.setActive(false); }, 3},
        {"other destroyed", [&] { s.destroy(other); frames(1); }, 1},
        {"added to the parent", [&] { addProbe(parent); }, 2},
    };
    for (const auto& step : steps) {
        step.change();
        std::vector<Probe*> listed, expected;
        s.forEachActiveComponent<Probe>([&](Probe& p) { listed.push_back(&p); });
        // Has to come before the sort by address below, which destroys the order being checked.
        // Two probes on one object share a slot, and is_sorted accepts such ties.
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](const Probe* a, const Probe* b) {
            return a->transformSlot() < b->transformSlot();
        })) << step.step << ": in the order of the objects' transforms";
        // Builds the expected set the slow way, by filtering the complete list, as a check on the
        // active list that is kept up to date with each change.
        for (Probe* p : s.findComponents<Probe>())
            if (p->isActiveAndEnabled()) expected.push_back(p);
        // The two lists may come in different orders, transform slots in one and scene order in
        // the other, so both are sorted by address to compare only their contents.
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected) << step.step;
        // The number written in the step guards against isActiveAndEnabled and the active list
        // being wrong in the same way.
        EXPECT_EQ(listed.size(), step.active) << step.step;
    }
}
