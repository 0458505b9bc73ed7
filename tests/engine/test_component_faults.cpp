// A component whose code throws: the exception is told about with the component's type and
// object path, and the game goes on, whichever way the engine was calling it.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Object;

// Calls of every hook, as "Object.hook"; kept here as the objects go with their scene.
std::map<std::string, int> g_calls;

// Throws from the hook named in `breaks`.
class Faulty : public eng::Component {
public:
    // Binding makes `breaks` settable from the scene's JSON and lets a button's onClick call
    // Explode by name.
    static void bind(eng::Binder<Faulty>& b) {
        b.field("breaks", &Faulty::breaks).handler("Explode", &Faulty::Explode);
    }
    std::string breaks;

    void Explode() { hit("Explode"); }
    void onCreate() override { hit("onCreate"); }
    void onEnable() override { hit("onEnable"); }
    void onStart() override {
        // The routine is started before the hit, so a throw from onStart cannot keep it from being
        // started.
        startRoutine(Later());
        hit("onStart");
    }
    void fixedUpdate() override { hit("fixedUpdate"); }
    void update() override { hit("update"); }
    void lateUpdate() override { hit("lateUpdate"); }
    void onGui(eng::Gui&) override { hit("onGui"); }
    void onDisable() override { hit("onDisable"); }
    void onDestroy() override { hit("onDestroy"); }
    void onTriggerEnter(const eng::Contact&) override { hit("onTriggerEnter"); }
    void onTriggerStay(const eng::Contact&) override { hit("onTriggerStay"); }
    void onPointerDown(const eng::PointerEvent&) override { hit("onPointerDown"); }
    void onPointerUp(const eng::PointerEvent&) override { hit("onPointerUp"); }
    void onPointerClick(const eng::PointerEvent&) override { hit("onPointerClick"); }
    void onBeginDrag(const eng::PointerEvent&) override { hit("onBeginDrag"); }
    void onDrag(const eng::PointerEvent&) override { hit("onDrag"); }

private:
    // The co_await makes this function a coroutine, so an exception from the hit passes through
    // the routine's machinery instead of rising straight to a caller as in the other hooks.
    eng::Routine Later() {
        co_await eng::wait(0);
        hit("routine");
    }
    // The call is counted before the throw, so a hook that breaks still leaves proof that it was
    // reached. With `breaks` left empty no hook name matches and the component only counts.
    void hit(const std::string& hook) {
        ++g_calls[object().name() + "." + hook];
        if (hook == breaks) throw std::runtime_error(hook + " broke");
    }
};

void addTypes(eng::TypeRegistry& t) { t.add<Faulty>("Faulty"); }

// Stage/Bad breaks in one hook; Good beside it breaks nowhere. Bad is a trigger on a kinematic
// body resting in a post, and a button calls Explode on both.
std::string stage(const std::string& breaks) {
    // The hook's name is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    // In onClick Bad comes before Good, so the call on Good shows whether the list goes on after a
    // throw.
    return R"([
      {"name": "Stage", "children": [
        {"name": "Bad", "components": [
          {"type": "Faulty", "breaks": ")" + breaks + R"("},
          {"type": "BoxCollider", "isTrigger": true},
          {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
        {"name": "Button", "components": [
          {"type": "Widget"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Stage/Bad", "call": "Faulty.Explode"},
                                         {"target": "Good", "call": "Faulty.Explode"}]}]}]},
      {"name": "Post", "components": [{"type": "BoxCollider"}]},
      {"name": "Good", "components": [{"type": "Faulty"}]}
    ])";
}

class FaultTest : public ::testing::Test {
protected:
    // The counts are global and outlive each engine, so they are cleared here, or one test would
    // add to the numbers of the one before.
    FaultTest() { g_calls.clear(); }
    testkit::TestEngine kit{addTypes};
};

class ComponentFaultTest : public FaultTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ComponentFaultTest, IsToldAboutWithTypeAndPathAndTheGameGoesOn) {
    const std::string hook = GetParam();
    kit.writeScene("Stage", stage(hook));
    kit.writeScene("Next", "[]");
    // The capture stands ahead of the load, as some hooks may already throw while the scene is
    // being set up.
    eng::LogCapture diagnostics;

    // A throwing component is not a load error: the list must be empty even when the broken hook
    // runs during loading.
    ASSERT_TRUE(kit.load("Stage").empty());
    kit.frames(3);
    Object& bad = *kit.scene().find("Stage/Bad");
    eng::UiSystem& ui = kit.engine().ui();
    // The pointer hooks of Bad are driven directly through the UI system, in the order of a press,
    // a release and a drag of 10 along the first axis.
    ui.pressDown(bad);
    ui.pressUp(bad);
    ui.drag(bad, {10, 0});
    Object& button = *kit.scene().find("Stage/Button");
    ui.pressDown(button);
    ui.pressUp(button);
    EXPECT_EQ(g_calls["Good.Explode"], 1);  // the binding after the broken one still runs

    kit.frames(2);
    // Switching Bad off is the way to onDisable, and replacing the scene is the way to onDestroy.
    // After the load `bad` and `button` refer to objects of a scene that is gone, so from there on
    // only the global counts and the log are read.
    bad.setActive(false);
    kit.frames(1);
    kit.load("Next");
    kit.frames(1);

    EXPECT_GE(g_calls["Bad." + hook], 1) << "the broken hook was never reached";
    // One single line must hold the type, the quoted path and the exception's text; finding the
    // three spread over several lines does not count.
    bool told = false;
    for (const std::string& line : diagnostics.lines())
        told = told || (line.find("Faulty") != std::string::npos && line.find("'Stage/Bad'") != std::string::npos &&
                        line.find(hook + " broke") != std::string::npos);
    EXPECT_TRUE(told) << testkit::joined(diagnostics.lines());
    EXPECT_EQ(kit.engine().sceneName(), "Next");
}

// Each name must be spelt exactly as the string passed to hit. A misspelt one would match no hook,
// nothing would throw, and the test would fail with its count at 0.
INSTANTIATE_TEST_SUITE_P(EveryWayIn, ComponentFaultTest,
                         ::testing::Values("onCreate", "onEnable", "onStart", "fixedUpdate", "update", "lateUpdate",
                                           "onGui", "routine", "onTriggerEnter", "onTriggerStay", "onPointerDown",
                                           "onPointerUp", "onPointerClick", "onBeginDrag", "onDrag", "Explode",
                                           "onDisable", "onDestroy"));

TEST_F(FaultTest, AComponentThatThrowsEveryFrameKeepsTheOthersRunning) {
    kit.writeScene("Stage", stage("update"));
    eng::LogCapture diagnostics;
    ASSERT_TRUE(kit.load("Stage").empty());
    kit.frames(10);
    // Ten frames give ten updates on both objects, so Bad is neither switched off after its first
    // throw nor able to cost Good a frame. Good's lateUpdate count shows that the later phase of
    // the same frames ran too.
    EXPECT_EQ(g_calls["Good.update"], 10);
    EXPECT_EQ(g_calls["Bad.update"], 10);
    EXPECT_EQ(g_calls["Good.lateUpdate"], 10);
}

}  // namespace
