// Timed routines: when they run, how they stop, and that a self-restarting one stays one.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "tests/engine/EngineTestKit.h"

namespace {

// Shared by the component, its routines and their guards, so the entries give one order of events
// across all of them. Being global, it is still there for guards freed while a test's engine is
// torn down.
std::vector<std::string> g_log;

// Says when a routine's frame, and so everything it holds, is freed.
struct Guard {
    std::string name;
    // Runs when a routine finishes and also when a waiting one is destroyed. To tell the two
    // apart, tests look for the "resumes" entry as well.
    ~Guard() { g_log.push_back(name + " freed"); }
};

// A component whose routines each act out one situation: waiting, ending at once, restarting,
// stopping themselves or others, and throwing. Tests start them through startRoutine and read
// g_log to see how far each one got.
class Runner : public eng::Component {
public:
    static void bind(eng::Binder<Runner>&) {}
    // Lets a test run code from inside a frame, during the update calls; left empty it does
    // nothing.
    std::function<void(Runner&)> onUpdate;
    int cycles = 0;
    // The id that StopsItself stops. Restart overwrites it with each new copy, so it names the
    // latest one.
    eng::RoutineId own = 0;

    void update() override {
        g_log.push_back("update");
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { g_log.push_back("late"); }

    // The name is taken by value because the routine's frame must own it across the wait; a
    // reference to the caller's temporary would dangle by the time it resumes.
    eng::Routine Wait(std::string name, double seconds) {
        Guard guard{name};
        g_log.push_back(name + " begins");
        co_await eng::wait(seconds);
        g_log.push_back(name + " resumes");
    }
    // Two waits in a row show whether a single long frame can carry a routine through both.
    eng::Routine Twice(std::string name, double seconds) {
        co_await eng::wait(seconds);
        g_log.push_back(name + " once");
        co_await eng::wait(seconds);
        g_log.push_back(name + " twice");
    }
    // The co_return makes this a coroutine although it never waits.
    eng::Routine Immediate() {
        g_log.push_back("immediate");
        co_return;
    }
    // A repeating sequence ends by starting a fresh copy of itself.
    eng::Routine Restart(double seconds) {
        co_await eng::wait(seconds);
        ++cycles;
        // The new copy runs only to its own wait and then returns here, so this does not recurse.
        // The old copy ends right after, and for that moment both exist.
        own = startRoutine(Restart(seconds));
    }
    eng::Routine StopsItself() {
        Guard guard{"self"};
        co_await eng::wait(0.1);
        // The routine cannot be freed while its own code runs, so the body carries on after this
        // call and ends at the next co_await.
        stopRoutine(own);
        g_log.push_back("self goes on to its next wait");
        co_await eng::wait(0.1);
        g_log.push_back("self never gets here");
    }
    eng::Routine Parent() {
        Guard guard{"parent"};
        g_log.push_back("parent begins");
        // The child runs inside this call, up to its first wait, so its stopAllRoutines happens
        // while this body is still in the middle of running.
        startRoutine(Child());
        g_log.push_back("parent continues");
        co_await eng::wait(0.1);
        g_log.push_back("parent resumes");
    }
    eng::Routine Child() {
        Guard guard{"child"};
        g_log.push_back("child begins");
        stopAllRoutines();  // its parent too, while the parent's code is still running
        co_await eng::wait(0.1);
        g_log.push_back("child resumes");
    }
    // Takes a pointer because the starter's id is not yet known when this routine is created. It
    // is read only after the wait, when startRoutine has returned and the id has been stored.
    eng::Routine StopsItsStarter(eng::RoutineId* starter) {
        co_await eng::wait(0.1);
        stopRoutine(*starter);
        g_log.push_back("starter stopped");
    }
    eng::Routine Starter(eng::RoutineId* self) {
        startRoutine(StopsItsStarter(self));
        co_await eng::wait(1);
        g_log.push_back("starter resumes");
    }
    eng::Routine Throws() {
        co_await eng::wait(0.1);
        // Thrown after a wait, so the exception rises during an engine frame and not inside the
        // test's call to startRoutine.
        throw std::runtime_error("broken");
    }
};

void addTypes(eng::TypeRegistry& t) { t.add<Runner>("Runner"); }

bool logged(const std::string& entry) { return std::find(g_log.begin(), g_log.end(), entry) != g_log.end(); }
long indexOf(const std::string& entry) {
    auto it = std::find(g_log.begin(), g_log.end(), entry);
    return it == g_log.end() ? -1 : it - g_log.begin();
}

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : runner(kit.emptyScene().createObject("Runner").add<Runner>()) {
        // A frame of zero length gets the first calls out of the way without moving time on. What
        // they log is cleared, so each test starts with an empty list.
        kit.frames(1, 0);  // set-up
        g_log.clear();
    }
    eng::Scheduler& scheduler() { return kit.scene().scheduler(); }
    // Frames of dt until the entry appears; the count of frames, or -1 after `limit`.
    int framesUntil(const std::string& entry, float dt, int limit = 1000) {
        // Counts from 1, so 1 means the very next frame. The entry must not be in the log
        // beforehand, or the answer is 1 whatever happens.
        for (int i = 1; i <= limit; ++i) {
            kit.engine().frame(dt);
            if (logged(entry)) return i;
        }
        return -1;
    }

    // Must stay declared above runner: members are built in this order, and runner is made from
    // the scene that kit holds.
    testkit::TestEngine kit{addTypes};
    Runner& runner;
};

TEST_F(RoutineTest, StartingRunsAtOnceUpToTheFirstWait) {
    const eng::RoutineId id = runner.startRoutine(runner.Wait("a", 0.5));
    // Id 0 is what startRoutine returns when nothing is left to stop, so a waiting routine must
    // get another.
    EXPECT_NE(id, 0u);
    EXPECT_EQ(g_log, std::vector<std::string>{"a begins"});
    EXPECT_EQ(scheduler().count(), 1u);

    // One that never waits is over before start returns.
    EXPECT_EQ(runner.startRoutine(runner.Immediate()), 0u);
    EXPECT_TRUE(logged("immediate"));
    EXPECT_EQ(scheduler().count(), 1u);
}

struct TimingCase {
    double wait;
    float dt;
    int frames;  // the frame, counted from the start, on which it resumes
};
// GoogleTest finds this by its name and argument type and uses it to describe a failing case.
void PrintTo(const TimingCase& c, std::ostream* out) { *out << "wait " << c.wait << " at dt " << c.dt; }

class RoutineTimingTest : public RoutineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(RoutineTimingTest, ResumesOnTheFirstFrameTheWaitHasRunOut) {
    const TimingCase c = GetParam();
    runner.startRoutine(runner.Wait("a", c.wait));
    EXPECT_EQ(framesUntil("a resumes", c.dt), c.frames);
}

TEST_P(RoutineTimingTest, ResumesOnTheSameFrameCountWhenStartedDuringAFrame) {
    const TimingCase c = GetParam();
    runner.onUpdate = [&](Runner& r) {
        // The check on the log keeps this to one start, since update runs again on every later
        // frame.
        if (!logged("a begins")) r.startRoutine(r.Wait("a", c.wait));
    };
    // The frame that starts the routine is not counted; framesUntil begins with the one after it.
    // That is why the same expected numbers serve both tests.
    kit.engine().frame(c.dt);
    ASSERT_TRUE(logged("a begins"));
    EXPECT_FALSE(logged("a resumes"));  // never in the frame that started it
    EXPECT_EQ(framesUntil("a resumes", c.dt), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineTimingTest,
                         ::testing::Values(TimingCase{0.5, 0.1f, 5}, TimingCase{0.05, 0.1f, 1}, TimingCase{0, 0.1f, 1},
                                           TimingCase{0, 0, 1}, TimingCase{1, 0.3f, 4}, TimingCase{0.15, 1.f / 60, 9},
                                           TimingCase{2, 10, 1}));

TEST_F(RoutineTest, ResumesAfterTheFrameCallsAndBeforeTheLateCalls) {
    runner.startRoutine(runner.Wait("a", 0.1));
    runner.startRoutine(runner.Wait("b", 0.1));
    g_log.clear();
    kit.engine().frame(0.1f);
    // Routines due in the same frame resume in the order they were started, and each is freed
    // before the next one resumes.
    EXPECT_EQ(g_log, (std::vector<std::string>{"update", "a resumes", "a freed", "b resumes", "b freed", "late"}));
}

TEST_F(RoutineTest, ResumesOncePerFrameWhateverTheFrameTime) {
    runner.startRoutine(runner.Twice("t", 0.1));
    // Five seconds would cover both waits of 0.1, but the second wait begins only when the first
    // ends, so it needs another frame.
    kit.engine().frame(5);
    EXPECT_TRUE(logged("t once"));
    EXPECT_FALSE(logged("t twice"));
    kit.engine().frame(5);
    EXPECT_TRUE(logged("t twice"));
}

TEST_F(RoutineTest, StandsStillWhileTimeIsStoppedAndCountsOnlyGameTime) {
    runner.startRoutine(runner.Wait("a", 1));
    kit.frames(5, 0.1f);
    kit.engine().setTimeScale(0);
    kit.frames(200, 0.1f);
    EXPECT_FALSE(logged("a resumes"));
    kit.engine().setTimeScale(1);
    // Five frames used up 0.5 of the 1 second before time stopped and the 200 frozen ones added
    // nothing, so five more are needed.
    EXPECT_EQ(framesUntil("a resumes", 0.1f), 5);

    kit.engine().setTimeScale(2);
    runner.startRoutine(runner.Wait("b", 1));
    // At double speed a frame of 0.1 counts as 0.2, so 1 second takes five frames.
    EXPECT_EQ(framesUntil("b resumes", 0.1f), 5);
}

TEST_F(RoutineTest, StopsOneRoutineAndFreesIt) {
    const eng::RoutineId a = runner.startRoutine(runner.Wait("a", 0.1));
    runner.startRoutine(runner.Wait("b", 0.1));
    runner.stopRoutine(a);
    // A routine that is waiting can be freed at once, with no frame in between.
    EXPECT_TRUE(logged("a freed"));
    EXPECT_EQ(scheduler().count(), 1u);
    kit.frames(2, 0.1f);
    EXPECT_FALSE(logged("a resumes"));
    EXPECT_TRUE(logged("b resumes"));

    // Stopping one that is over, or no routine at all, changes nothing.
    runner.stopRoutine(a);
    runner.stopRoutine(0);
    runner.stopRoutine(987654);
    EXPECT_EQ(scheduler().count(), 0u);
}

TEST_F(RoutineTest, StopsAllRoutinesOfOneComponentOnly) {
    // A second component in the same scene shares the scheduler, so the count of 1 below can only
    // be its routine.
    Runner& other = kit.scene().createObject("Other").add<Runner>();
    runner.startRoutine(runner.Wait("a", 0.1));
    runner.startRoutine(runner.Wait("b", 0.2));
    other.startRoutine(other.Wait("c", 0.1));
    runner.stopAllRoutines();
    EXPECT_EQ(scheduler().count(), 1u);
    kit.frames(3, 0.1f);
    EXPECT_FALSE(logged("a resumes"));
    EXPECT_FALSE(logged("b resumes"));
    EXPECT_TRUE(logged("c resumes"));
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    // The id is stored while the routine is in its first wait, in time for it to stop itself with
    // it.
    runner.own = runner.startRoutine(runner.StopsItself());
    kit.frames(3, 0.1f);
    // It is freed once it suspends, never while its own code runs.
    EXPECT_LT(indexOf("self goes on to its next wait"), indexOf("self freed"));
    EXPECT_FALSE(logged("self never gets here"));
    EXPECT_EQ(scheduler().count(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopTheOneThatStartedIt) {
    // Only the address of starter is passed on here. Its value is read 0.1 s later, long after
    // this assignment is done.
    eng::RoutineId starter = runner.startRoutine(runner.Starter(&starter));
    // Two seconds, well past the starter's wait of 1, so a missing "starter resumes" means it was
    // stopped and not merely still waiting.
    kit.frames(20, 0.1f);
    EXPECT_TRUE(logged("starter stopped"));
    EXPECT_FALSE(logged("starter resumes"));
    EXPECT_EQ(scheduler().count(), 0u);

    // And while that one is still running, having just started it.
    g_log.clear();
    runner.startRoutine(runner.Parent());
    // Both are stopped while running, so each is freed at its own next wait: the child first,
    // inside the parent's startRoutine call, then the parent once it has gone on to its wait.
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent begins", "child begins", "child freed", "parent continues",
                                               "parent freed"}));
    kit.frames(2, 0.1f);
    EXPECT_FALSE(logged("parent resumes"));
    EXPECT_FALSE(logged("child resumes"));
    EXPECT_EQ(scheduler().count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesForGood) {
    eng::Object& o = runner.object();
    runner.startRoutine(runner.Wait("a", 0.1));
    o.setActive(false);
    EXPECT_TRUE(logged("a freed"));
    EXPECT_EQ(runner.startRoutine(runner.Wait("b", 0.1)), 0u);  // a hidden object runs none
    EXPECT_FALSE(logged("b begins"));
    // Showing the object again must not revive what was ended, so the frames that follow give the
    // old wait time to run out.
    o.setActive(true);
    kit.frames(3, 0.1f);
    EXPECT_FALSE(logged("a resumes"));

    // Hiding a parent ends them too.
    eng::Object& parent = kit.scene().createObject("Parent");
    Runner& child = kit.scene().createObject("Child", &parent).add<Runner>();
    child.startRoutine(child.Wait("c", 0.1));
    parent.setActive(false);
    EXPECT_TRUE(logged("c freed"));
    EXPECT_EQ(scheduler().count(), 0u);
}

TEST_F(RoutineTest, DestroyingTheObjectEndsItsRoutinesAtTheEndOfTheFrame) {
    // The first wait runs out within the frame in which the object goes, the second does not.
    // Together they show that routines still resume in that last frame and that the rest are freed
    // after it.
    runner.startRoutine(runner.Wait("due", 0.1));
    runner.startRoutine(runner.Wait("later", 0.5));
    kit.scene().destroy(runner.object());
    EXPECT_FALSE(logged("later freed"));
    kit.engine().frame(0.1f);
    EXPECT_TRUE(logged("due resumes"));  // the object lived out the frame
    EXPECT_TRUE(logged("later freed"));
    kit.frames(10, 0.1f);
    EXPECT_FALSE(logged("later resumes"));
    EXPECT_EQ(scheduler().count(), 0u);
}

TEST_F(RoutineTest, ReplacingTheSceneFreesItsWaitingRoutines) {
    runner.startRoutine(runner.Wait("a", 10));
    kit.writeScene("Next", "[]");
    // No frame is run here, so loading alone must free the routine. The runner belonged to the old
    // scene and is not used after this.
    ASSERT_TRUE(kit.load("Next").empty());
    EXPECT_TRUE(logged("a freed"));
}

TEST_F(RoutineTest, ARoutineThatThrowsEndsWithADiagnostic) {
    eng::LogCapture diagnostics;
    runner.startRoutine(runner.Throws());
    // Waits longer than the one that throws, to show that the exception does not stop other
    // routines.
    runner.startRoutine(runner.Wait("a", 0.2));
    kit.frames(3, 0.1f);
    // The message names the component type, the object and the text of the exception.
    EXPECT_TRUE(diagnostics.contains("Runner on 'Runner': a routine threw: broken"));
    EXPECT_TRUE(logged("a resumes"));
    EXPECT_EQ(scheduler().count(), 0u);
}

TEST_F(RoutineTest, ASelfRestartingRoutineStaysOneForHours) {
    runner.own = runner.startRoutine(runner.Restart(0.5));
    const int frames = 3 * 3600 * 4;  // three hours of quarter-second frames
    std::size_t most = 0;
    for (int i = 0; i < frames; ++i) {
        kit.engine().frame(0.25f);
        // Measured after each frame, when the old copy has ended; copies piling up would raise
        // this above 1.
        most = std::max(most, scheduler().count());
    }
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(scheduler().count(), 1u);
    // Each wait of 0.5 takes two frames of 0.25, so 43200 frames give 21600 cycles. Both numbers
    // are exact in binary, so no rounding error builds up over the run.
    EXPECT_EQ(runner.cycles, 3 * 3600 * 2);

    // Frozen time holds it at one too, and stopping its latest copy ends the sequence.
    kit.engine().setTimeScale(0);
    kit.frames(1000, 0.25f);
    EXPECT_EQ(scheduler().count(), 1u);
    EXPECT_EQ(runner.cycles, 3 * 3600 * 2);
    // The id from the first start is long over; own works because every restart stored its new
    // one.
    runner.stopRoutine(runner.own);
    EXPECT_EQ(scheduler().count(), 0u);
}

TEST_F(RoutineTest, ASelfRestartingRoutineThatWaitsForTheNextFrameRunsOncePerFrame) {
    runner.startRoutine(runner.Restart(0));
    kit.frames(100, 0.1f);
    // A copy started during a frame waits for the next one even with a wait of 0, so 100 frames
    // give 100 cycles and the restarts cannot loop within a single frame.
    EXPECT_EQ(runner.cycles, 100);
    EXPECT_EQ(scheduler().count(), 1u);
}

}  // namespace
