/*
 * Runs a text script against the engine, one step per line, and stops at the first failure.
 * startText parses the text; advance then drives runNext until a frame is played or the run ends,
 * so a caller can spread a run over its own loop, while runFile and runText loop to the end. A
 * step that needs frames queues work in later_, which is finished before the next line starts.
 * Steps and expectations are found by name in two maps and fail by throwing. A result of 0 is a
 * pass, 1 a failed step and 2 a refused file.
 */
#include "engine/scenario/ScenarioRunner.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/audio/SoundSource.h"
#include "engine/app/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Parse.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace eng {

namespace {

using StepError = ScenarioFailure;
using Args = ScenarioRunner::Args;

// Carriage returns count as blanks too, since getline leaves one at the end of each line of a file
// with Windows line ends.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Splits off the first word; `rest` keeps the remainder, trimmed.
std::string firstWord(const std::string& s, std::string& rest) {
    // A copy, so the result stays right even when the caller passes one string as both s and rest.
    const std::string t = trim(s);
    const auto sp = t.find_first_of(" \t");
    rest = sp == std::string::npos ? "" : trim(t.substr(sp));
    return t.substr(0, sp);
}

// A '#' starts a comment, except inside a quoted text.
std::string withoutComment(const std::string& line) {
    // Each quote mark flips the state and there is no escape for one. In `type Name "#1" # note`
    // the first '#' is kept and the second cuts the line; after an unclosed quote no '#' cuts it.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
}

// Takes off one outer pair of quotes, which lets a scenario write an empty text as "" or keep
// blanks at its ends. A lone quote mark is shorter than a pair and stays as it is.
std::string unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

bool boolean(const std::string& s) {
    if (s == "true") return true;
    if (s == "false") return false;
    throw StepError("expected true or false, found '" + s + "'");
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// The step's name, and its arguments after it.
std::string split(const std::string& line, Args& args) {
    // args.text keeps the remainder as written, while the list holds it cut at blanks. The cut
    // ignores quotes: "a b" becomes the two words "a and b", so steps that take free text must
    // read args.text.
    const std::string name = firstWord(line, args.text);
    const auto w = words(args.text);
    args.assign(w.begin(), w.end());
    return name;
}

// Checks the least number of words only; extra ones pass, which is what lets a text contain blanks
// and a tolerance be optional.
void need(const Args& args, std::size_t n, const std::string& step) {
    if (args.size() < n) throw StepError("'" + step + "' needs " + std::to_string(n) + " argument(s)");
}

// Default stream format, six significant digits: 0.1f prints as 0.1, but two values that differ
// only beyond the sixth digit print alike in a failure message.
std::string fmt(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// The tolerance is an optional last argument at index `at`; without it the comparison allows 1e-4.
float tolerance(const Args& args, std::size_t at) {
    return args.size() > at ? ScenarioRunner::number(args[at], 0, FLT_MAX, "the tolerance") : 1e-4f;
}

void expectNear(float expected, float actual, float tol, const std::string& what) {
    if (!ScenarioRunner::near(expected, actual, tol)) throw StepError(what, fmt(expected), fmt(actual));
}

// Compares a field's JSON value with the scenario's text form of it.
bool matches(const nlohmann::json& actual, const std::string& expected, float tol) {
    if (actual.is_boolean()) return expected == (actual.get<bool>() ? "true" : "false");
    if (actual.is_number()) {
        // Text that is no number makes the match fail rather than throw, so the caller reports it
        // as expected against actual.
        const auto want = parseNumber(expected);
        return want && ScenarioRunner::near(*want, actual.get<double>(), tol);
    }
    if (actual.is_null()) return expected == "null" || expected.empty();
    if (actual.is_string()) return actual.get<std::string>() == expected;
    if (actual.is_array()) {
        // An array is written as its elements with blanks between: 1 2 3 matches [1,2,3]. The
        // counts must agree, and each element is compared by its own type, so an element holding a
        // blank cannot match.
        const auto parts = words(expected);
        if (parts.size() != actual.size()) return false;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!matches(actual[i], parts[i], tol)) return false;
        return true;
    }
    // What is left is an object, compared with its compact JSON text exactly, without tolerance.
    return actual.dump() == expected;
}

// Strings are shown bare, without the quotes and escapes that dump would add.
std::string show(const nlohmann::json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }

// Both pointers are set whenever findField returns one; every miss throws instead. They are
// borrowed, so use them within the step that asked.
struct FieldRef {
    Component* component;
    const FieldInfo* field;
};

FieldRef findField(Engine& engine, const std::string& selector) {
    // Splits at the first dot, so everything after it, further dots included, is the field name.
    // The type and field are checked before the scene, so a misspelt name is reported as such even
    // with no scene loaded.
    const auto dot = selector.find('.');
    if (dot == std::string::npos) throw StepError("expected Type.field, found '" + selector + "'");
    const TypeInfo* type = engine.types().find(selector.substr(0, dot));
    if (!type) throw StepError("unknown component type '" + selector.substr(0, dot) + "'");
    const FieldInfo* field = type->field(selector.substr(dot + 1));
    if (!field) throw StepError(type->name + " has no field '" + selector.substr(dot + 1) + "'");
    Component* c = engine.scene() ? engine.scene()->findComponent(*type) : nullptr;
    if (!c) throw StepError("no " + type->name + " in the scene");
    return {c, field};
}

nlohmann::json prefToJson(const PrefValue& v) {
    if (auto i = std::get_if<std::int32_t>(&v)) return *i;
    if (auto f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

nlohmann::json dumpObjects(Scene& scene) {
    nlohmann::json list = nlohmann::json::array();
    scene.visit([&](Object& o) {
        nlohmann::json comps = nlohmann::json::array();
        for (const auto& c : o.components()) comps.push_back(c->type().name);
        const Vec3 p = o.position();
        list.push_back({{"path", o.path()},
                        {"active", o.activeInHierarchy()},
                        {"tag", o.tag()},
                        {"position", {p.x, p.y, p.z}},
                        {"components", comps}});
    });
    return list;
}

// Plays a contact for one object by calling its components directly. Only o hears it; the other
// object is merely named in c. "hit" goes to onCollisionEnter, the other three kinds to the
// trigger handlers.
void contact(Object& o, const std::string& kind, const Contact& c) {
    if (kind != "begin" && kind != "stay" && kind != "end" && kind != "hit")
        throw StepError("contact kind is begin, stay, end or hit");
    // The hearers are gathered before any is called, so a handler that adds a component does not
    // disturb the loop over the list. It also means that a component switched off by an earlier
    // handler still hears this contact.
    std::vector<Component*> hearers;
    for (const auto& comp : o.components())
        if (comp->isActiveAndEnabled()) hearers.push_back(comp.get());
    if (hearers.empty()) throw StepError("'" + o.path() + "' has no active component to hear the contact");
    for (Component* h : hearers) {
        if (kind == "begin") h->onTriggerEnter(c);
        else if (kind == "stay") h->onTriggerStay(c);
        else if (kind == "end") h->onTriggerExit(c);
        else h->onCollisionEnter(c);
    }
}

// Why a file's text is no scenario, or "" when it has steps and checks something.
std::string notAScenario(const std::vector<ScenarioLine>& lines) {
    for (const ScenarioLine& line : lines) {
        std::string rest;
        if (firstWord(line.code, rest) == "expect") return "";
    }
    return lines.empty() ? "has no steps" : "checks nothing: it has no 'expect' step";
}

}  // namespace

ScenarioRunner::ScenarioRunner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
    // The built-in names go in first, so a name added later that repeats one of them throws.
    addBuiltInSteps();
    addBuiltInExpectations();
}

void ScenarioRunner::addStep(const std::string& name, Step run) {
    // emplace leaves an existing entry alone and reports false, so a second registration is an
    // error instead of a silent replacement. This is a mistake in the program, not in a scenario,
    // hence logic_error.
    if (!steps_.emplace(name, std::move(run)).second)
        throw std::logic_error("scenario step '" + name + "' is added twice");
}

void ScenarioRunner::addExpectation(const std::string& name, Step check) {
    if (!expectations_.emplace(name, std::move(check)).second)
        throw std::logic_error("scenario expectation '" + name + "' is added twice");
}

float ScenarioRunner::number(const std::string& text) {
    const auto v = parseNumber(text);
    // The text is parsed as a double, so the size is checked before the cast: 1e39 is a valid
    // double but lies beyond the range of float.
    if (!v || std::fabs(*v) > FLT_MAX) throw StepError("not a number: '" + text + "'");
    return static_cast<float>(*v);
}

float ScenarioRunner::number(const std::string& text, float lo, float hi, const std::string& what) {
    const float v = number(text);
    // Both ends are allowed. A caller that must exclude one checks it itself, as the dt step does
    // for 0.
    if (v < lo || v > hi) {
        std::ostringstream msg;
        msg << what << " must be from " << lo << " to " << hi << ", found " << text;
        throw StepError(msg.str());
    }
    return v;
}

long long ScenarioRunner::integer(const std::string& text, long long lo, long long hi, const std::string& what) {
    const auto v = parseInteger(text);
    if (!v) throw StepError("not an integer: '" + text + "'");
    if (*v < lo || *v > hi)
        throw StepError(what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " + text);
    return *v;
}

// The bound is inclusive. An infinite or NaN actual value never matches, whatever the tolerance.
bool ScenarioRunner::near(double expected, double actual, double tolerance) {
    return std::isfinite(actual) && std::fabs(expected - actual) <= tolerance;
}

long ScenarioRunner::framesFor(const std::string& seconds) const {
    // Turns seconds into whole frames, rounding a part frame up: 0.05 s at 0.02 s a frame is 2.5,
    // so 3 frames are played. It uses the frame time in force when the step runs; a later dt
    // changes nothing already queued.
    const float s = number(seconds);
    if (s < 0) throw StepError("a time must not be negative, found " + seconds);
    // The small margin keeps 0.5 s at 1/60 s a frame from rounding up to 31 frames.
    const double n = std::ceil(double(s) / double(dt_) - 1e-4);
    // Checked while still a double, because a huge count would not fit the cast to long below.
    if (n > double(kMaxFrames))
        throw StepError(seconds + " s is more than " + std::to_string(kMaxFrames) + " frames at " + fmt(dt_) +
                        " s a frame");
    return static_cast<long>(std::fmax(n, 0.));
}

void ScenarioRunner::playFrame() {
    engine_.frame(dt_);
    // advance compares this count to see that a frame has been played, so a step must play its
    // frames through here for advance to return after each one.
    ++played_;
    if (frameHook_) frameHook_();
}

// Plays all n frames before it returns, inside a single advance call; framesLater spreads them
// over one call each.
void ScenarioRunner::runFrames(long n) {
    if (n < 0 || n > kMaxFrames) throw StepError("cannot play " + std::to_string(n) + " frames");
    for (long i = 0; i < n; ++i) playFrame();
}

void ScenarioRunner::framesLater(long n) {
    if (n < 0 || n > kMaxFrames) throw StepError("cannot play " + std::to_string(n) + " frames");
    // Work queued with 0 would count down to -1 and so never reach the 0 that ends it.
    if (n == 0) return;
    later([this, left = n]() mutable {
        // Each call of this work plays one frame; returning false keeps it queued. With n = 3 it
        // returns false, false, true.
        playFrame();
        return --left == 0;
    });
}

void ScenarioRunner::thenLater(std::function<void()> work) {
    later([work = std::move(work)] {
        work();
        // True marks the work as done, so it runs once. Whatever it captures must be held by
        // value, as it runs after the step that queued it has returned.
        return true;
    });
}

int ScenarioRunner::runFile(const std::string& path) {
    // A refused file returns 2 here without starting, so a result 1 from the loop means that a
    // step failed.
    if (const int refused = startFile(path)) return refused;
    std::optional<int> result;
    while (!(result = advance())) {}
    return *result;
}

int ScenarioRunner::runText(const std::string& text, const std::string& name) {
    // Skips the check that startFile makes, so a text with no steps, or with no `expect`, can
    // still end in 0.
    startText(text, name);
    std::optional<int> result;
    while (!(result = advance())) {}
    return *result;
}

int ScenarioRunner::startFile(const std::string& path) {
    std::error_code error;
    // Tested first because on some platforms a folder opens as a stream and fails only when read.
    // The error overload does not throw; a missing path just falls through to the read below.
    if (std::filesystem::is_directory(path, error)) {
        out_ << path << ": is a folder, not a scenario file\n";
        return 2;
    }
    std::ifstream in(path);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        out_ << path << ": cannot be read\n";
        return 2;
    }
    // The text is parsed once here to judge it and again in startText. A refusal comes before
    // startText, so the state of an earlier run is left as it was.
    if (const std::string why = notAScenario(parse(text.str())); !why.empty()) {
        out_ << path << ": " << why << "\n";
        return 2;
    }
    startText(text.str(), path);
    return 0;
}

void ScenarioRunner::startText(const std::string& text, const std::string& name) {
    name_ = name;
    lines_ = parse(text);
    // Position, leftover work and result are all reset together; an old result would make advance
    // return at once.
    next_ = current_ = 0;
    later_.clear();
    result_.reset();
}

// Does work until one frame has been played or the run has ended. Steps that play no frame all run
// within one call, while `frames 3` takes three. Gives nothing while the run goes on; after the
// end, each further call returns the same result and does nothing.
std::optional<int> ScenarioRunner::advance() {
    const long before = played_;
    while (!result_ && played_ == before) {
        try {
            if (const std::optional<int> end = runNext()) finish(*end);
        } catch (const StepError& e) {
            // Only a step or the work it left throws, so the current line is that step.
            const ScenarioLine& line = lines_[current_];
            out_ << name_ << ":" << line.number << ": " << line.code << "\n  " << e.what() << "\n";
            // Failures that compare values carry both texts, and others leave both empty. One
            // being non-empty is enough to print the pair, so an expected "" still shows against
            // what was found.
            if (!e.expected.empty() || !e.actual.empty())
                out_ << "  expected: " << e.expected << "\n  actual:   " << e.actual << "\n";
            finish(1);
        } catch (const std::exception& e) {
            // Errors thrown by the engine or a library end the run in the same way, as a failure
            // of the current line, instead of leaving advance.
            const ScenarioLine& line = lines_[current_];
            out_ << name_ << ":" << line.number << ": " << line.code << "\n  " << e.what() << "\n";
            finish(1);
        }
    }
    return result_;
}

// One piece of the work: what the current step left, else the next step; the result at the end.
std::optional<int> ScenarioRunner::runNext() {
    if (!later_.empty()) {
        // Taken off first: the work may leave more work of its own.
        Later work = std::move(later_.front());
        // Work that is not done goes back to the front, ahead of anything queued behind it, so the
        // pieces a step left finish in order. Should it throw, it is already off the queue and
        // finish drops the rest.
        later_.pop_front();
        if (!work()) later_.push_front(std::move(work));
        return std::nullopt;
    }
    // A quit ends the run with a pass even if lines remain, but only between steps, after queued
    // work is done. The first line is exempt, so a quit already requested before the run does not
    // end it at once.
    if (next_ == lines_.size() || (next_ > 0 && engine_.quitRequested())) return 0;
    // Set before the step runs and kept while its queued work runs, so a failure in either is
    // reported against the right line.
    current_ = next_++;
    step(lines_[current_].code);
    return std::nullopt;
}

void ScenarioRunner::finish(int result) {
    // Work left by the failed step must not go on, so the queue is emptied along with setting the
    // result that stops advance.
    later_.clear();
    result_ = result;
}

std::vector<ScenarioLine> ScenarioRunner::parse(const std::string& text) {
    std::vector<ScenarioLine> lines;
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are dropped but still counted, so the numbers match the file: a step
    // after one comment and one blank line is number 3.
    for (int number = 1; std::getline(in, line); ++number)
        if (std::string code = trim(withoutComment(line)); !code.empty()) lines.push_back({number, std::move(code)});
    return lines;
}

void ScenarioRunner::step(const std::string& line) {
    Args args;
    const std::string name = split(line, args);
    const auto found = steps_.find(name);
    if (found == steps_.end()) throw StepError("unknown step '" + name + "'");
    found->second(args);
}

// Finds the object a selector names, or throws. A plain selector goes to Scene::find. One starting
// with '@' names a Type.field whose string value is used as the selector: if that field holds A/B,
// the object found is the one at A/B.
Object& ScenarioRunner::target(const std::string& selector) {
    Scene* scene = engine_.scene();
    if (!scene) throw StepError("no scene is loaded");
    if (!selector.empty() && selector[0] == '@') {
        const FieldRef ref = findField(engine_, selector.substr(1));
        // The field's write gives its value as JSON; the component is read here, not changed.
        const nlohmann::json v = ref.field->write(*ref.component);
        Object* o = v.is_string() ? scene->find(v.get<std::string>()) : nullptr;
        if (!o) throw StepError(selector + " refers to no object");
        return *o;
    }
    Object* o = scene->find(selector);
    if (!o) throw StepError("no object at '" + selector + "'");
    return *o;
}

// Used by steps that act as a player would, so a scenario cannot press something hidden. Steps and
// expectations that only inspect or release use target.
Object& ScenarioRunner::touchable(const std::string& selector) {
    Object& o = target(selector);
    if (!o.activeInHierarchy()) throw StepError("'" + selector + "' is not shown, so a player cannot touch it");
    return o;
}

void ScenarioRunner::addBuiltInSteps() {
    addStep("load", [this](const Args& args) {
        need(args, 1, "load");
        engine_.loadScene(args.text);
        // A scene may take frames to load; ten seconds' worth at most.
        later([this, left = 600]() mutable {
            // Asked before a frame is played, so a scene that is ready at once costs no frame.
            if (left == 0 || !engine_.loading()) return true;
            --left;
            playFrame();
            return false;
        });
        // A separate piece of work, queued behind the wait, so the errors are read only after it.
        // The name is copied because args is gone by then.
        thenLater([this, name = args.text] {
            if (!engine_.loadErrors().empty()) {
                std::string all;
                for (const auto& e : engine_.loadErrors()) all += "\n  " + e;
                throw StepError("scene '" + name + "' did not load:" + all);
            }
            engine_.runPendingStarts();
        });
    });
    addStep("frames", [this](const Args& args) {
        need(args, 1, "frames");
        framesLater(static_cast<long>(integer(args[0], 0, kMaxFrames, "a frame count")));
    });
    addStep("seconds", [this](const Args& args) {
        need(args, 1, "seconds");
        framesLater(framesFor(args[0]));
    });
    addStep("dt", [this](const Args& args) {
        need(args, 1, "dt");
        const float dt = number(args[0], 0, 1, "the frame time in seconds");
        // The range check above lets 0 through, but framesFor divides by the frame time.
        if (!(dt > 0)) throw StepError("the frame time must be positive");
        dt_ = dt;
    });
    // `press` goes down and up within one step, with no frame between; `down` leaves the object
    // held until an `up`. Both steps keep a copy of this lambda, since the local one ends with
    // this function.
    auto press = [this](const Args& args, bool release) {
        need(args, 1, release ? "press" : "down");
        Object& o = touchable(args[0]);
        engine_.ui().pressDown(o);
        if (release) engine_.ui().pressUp(o);
    };
    addStep("press", [press](const Args& args) { press(args, true); });
    addStep("down", [press](const Args& args) { press(args, false); });
    addStep("up", [this](const Args& args) {
        need(args, 1, "up");
        // target rather than touchable, so an object that was hidden while held can still be
        // released.
        engine_.ui().pressUp(target(args[0]));
    });
    addStep("drag", [this](const Args& args) {
        need(args, 3, "drag");
        engine_.ui().drag(touchable(args[0]), Vec2(number(args[1]), number(args[2])));
    });
    // A finger that stays down, as a thumb on an on-screen stick: put down on the widget's centre,
    // moved by DX DY reference pixels, through the same routing as a real touch.
    addStep("finger", [this](const Args& args) {
        need(args, 4, "finger");
        const int id = static_cast<int>(integer(args[0], 0, 9, "a finger number"));
        const Widget* w = touchable(args[1]).get<Widget>();
        if (!w) throw StepError("'" + args[1] + "' has no Widget");
        // A finger number stands for one touch from Down to Up; a second Down under the same
        // number would lose the position that `lift` needs.
        if (fingers_.count(id)) throw StepError("finger " + args[0] + " is already down");
        const Rect r = w->rect();
        // With min (100, 100) and size (40, 20) the finger goes down at (120, 110); DX DY of 30 0
        // then moves it to (150, 110).
        const Vec2 at = r.min + r.size * 0.5f;
        const Vec2 to = at + Vec2(number(args[2]), number(args[3]));
        // The scene can be dereferenced because touchable has already thrown if none is loaded.
        engine_.ui().pointer(*engine_.scene(), id, UiSystem::Phase::Down, at);
        engine_.ui().pointer(*engine_.scene(), id, UiSystem::Phase::Move, to);
        // Kept so that `lift` sends its Up from where the finger was left.
        fingers_[id] = to;
    });
    // Where a widget's centre is, in reference pixels, for whatever drives the game from outside
    // (a browser test touching it for real).
    addStep("where", [this](const Args& args) {
        need(args, 1, "where");
        const Widget* w = touchable(args[0]).get<Widget>();
        if (!w) throw StepError("'" + args[0] + "' has no Widget");
        const Rect r = w->rect();
        const Vec2 at = r.min + r.size * 0.5f;
        // endl flushes, so a program reading the output gets the line at once and not when the
        // buffer fills.
        out_ << "where " << args[0] << " " << fmt(at.x) << " " << fmt(at.y) << std::endl;
    });
    addStep("lift", [this](const Args& args) {
        need(args, 1, "lift");
        const int id = static_cast<int>(integer(args[0], 0, 9, "a finger number"));
        const auto it = fingers_.find(id);
        if (it == fingers_.end()) throw StepError("finger " + args[0] + " is not down");
        // Without a scene there is nothing to send the Up to, but the finger is still forgotten
        // below, so its number can be used again.
        if (Scene* scene = engine_.scene()) engine_.ui().pointer(*scene, id, UiSystem::Phase::Up, it->second);
        fingers_.erase(it);
    });
    addStep("slider", [this](const Args& args) {
        need(args, 2, "slider");
        Slider* s = touchable(args[0]).get<Slider>();
        if (!s) throw StepError("'" + args[0] + "' has no Slider");
        s->setValue(number(args[1]));
    });
    addStep("type", [this](const Args& args) {
        need(args, 1, "type");
        std::string text;
        // The text is the rest of the line, not args[1], so it may contain blanks; quotes around
        // it are taken off. With only a selector, the text typed is empty.
        const std::string selector = firstWord(args.text, text);
        InputField* f = touchable(selector).get<InputField>();
        if (!f) throw StepError("'" + selector + "' has no InputField");
        f->type(unquote(text));
    });
    addStep("key", [this](const Args& args) {
        need(args, 1, "key");
        engine_.input().press(args[0]);
        // The key is held for one whole frame before the release, so code that looks at the input
        // once a frame can see it down.
        framesLater(1);
        thenLater([this, key = args[0]] { engine_.input().release(key); });
    });
    addStep("keydown", [this](const Args& args) {
        need(args, 1, "keydown");
        engine_.input().press(args[0]);
    });
    addStep("keyup", [this](const Args& args) {
        need(args, 1, "keyup");
        engine_.input().release(args[0]);
    });
    addStep("call", [this](const Args& args) {
        need(args, 1, "call");
        const auto dot = args[0].find('.');
        const TypeInfo* type = engine_.types().find(args[0].substr(0, dot));
        // The dot is tested here, before dot + 1 is used: npos + 1 wraps to 0 and would look up
        // the whole text as a handler.
        if (!type || dot == std::string::npos) throw StepError("unknown component type in '" + args[0] + "'");
        const HandlerInfo* h = type->handler(args[0].substr(dot + 1));
        if (!h) throw StepError(type->name + " has no handler '" + args[0].substr(dot + 1) + "'");
        Component* c = engine_.scene() ? engine_.scene()->findComponent(*type) : nullptr;
        if (!c) throw StepError("no " + type->name + " in the scene");
        h->call(*c);
    });
    addStep("contact", [this](const Args& args) {
        need(args, 3, "contact");
        // The order is kind, hearer, other object. To let both sides hear a contact, a scenario
        // needs two steps with the objects swapped.
        contact(target(args[1]), args[0], Contact{&target(args[2])});
    });
    addStep("set", [this](const Args& args) {
        need(args, 3, "set");
        std::string tail, value;
        // Peels the type and key off the raw text so that the value is the whole remainder: `set
        // string name "a b"` stores a b, where args[2] would be just "a. An empty string is
        // written as "", which also satisfies the count of three.
        firstWord(args.text, tail);
        const std::string key = firstWord(tail, value);
        if (args[0] == "int")
            engine_.prefs().setInt(key, static_cast<std::int32_t>(integer(value, INT32_MIN, INT32_MAX, "an integer")));
        else if (args[0] == "float") engine_.prefs().setFloat(key, number(value));
        else if (args[0] == "string") engine_.prefs().setString(key, unquote(value));
        else throw StepError("set int|float|string KEY VALUE");
    });
    addStep("delete", [this](const Args& args) {
        need(args, 1, "delete");
        engine_.prefs().remove(args[0]);
    });
    addStep("seed", [this](const Args& args) {
        need(args, 1, "seed");
        // The range starts at 0, so the cast to unsigned keeps the number as written.
        engine_.random().seed(static_cast<std::uint64_t>(integer(args[0], 0, LLONG_MAX, "a seed")));
    });
    addStep("expect", [this](const Args& args) {
        Args rest;
        // Splits a second time: from `expect int coins 5` the expectation `int` receives coins 5.
        // The name is looked up when the line runs, so expectations added after construction are
        // found too.
        const std::string name = split(args.text, rest);
        const auto found = expectations_.find(name);
        if (found == expectations_.end()) throw StepError("unknown expectation '" + name + "'");
        found->second(rest);
    });
    addStep("dump", [this](const Args&) {
        nlohmann::json prefs = nlohmann::json::object();
        for (const auto& [k, v] : engine_.prefs().all()) prefs[k] = prefToJson(v);
        // With no scene loaded, the list of objects is empty and the step still succeeds.
        nlohmann::json doc{{"prefs", prefs},
                           {"objects", engine_.scene() ? dumpObjects(*engine_.scene()) : nlohmann::json::array()}};
        out_ << jsonText(doc) << "\n";
    });
    addStep("screenshot", [this](const Args& args) {
        need(args, 1, "screenshot");
        // One frame is played first, so the picture is taken after a frame that includes what
        // earlier steps did. If no screenshot function is set, the step still plays that frame and
        // passes.
        framesLater(1);
        thenLater([this, file = args.text] {
            if (screenshot_ && !screenshot_(file)) throw StepError("screenshot '" + file + "' was not written");
        });
    });
}

void ScenarioRunner::addBuiltInExpectations() {
    auto saved = [this](const Args& args, const std::string& kind) {
        need(args, 2, "expect " + kind);
        std::string value;
        const std::string key = firstWord(args.text, value);
        const PrefStore& prefs = engine_.prefs();
        // The typed reads give 0 or "" for a missing key and for one of another type, so get is
        // checked as well. Without it, `expect int KEY 0` would pass for a key never saved.
        const auto stored = prefs.get(key);
        const std::string actual = !stored ? "(missing)" : show(prefToJson(*stored));
        if (kind == "int") {
            const auto want = integer(value, INT32_MIN, INT32_MAX, "an integer");
            if (!stored || !std::holds_alternative<std::int32_t>(*stored) || prefs.getInt(key) != want)
                throw StepError("saved integer " + key, value, actual);
        } else if (kind == "float") {
            const float want = number(value);
            if (!stored || !std::holds_alternative<float>(*stored) || !near(want, prefs.getFloat(key), 1e-4f))
                throw StepError("saved float " + key, value, actual);
        } else if (!stored || !std::holds_alternative<std::string>(*stored) || prefs.getString(key) != unquote(value)) {
            throw StepError("saved string " + key, unquote(value), actual);
        }
    };
    for (const char* kind : {"int", "float", "string"})
        addExpectation(kind, [saved, kind](const Args& args) { saved(args, kind); });
    addExpectation("missing", [this](const Args& args) {
        need(args, 1, "expect missing");
        // A value of any type counts as present, even 0 or an empty string.
        if (const auto stored = engine_.prefs().get(args[0]))
            throw StepError("saved key " + args[0], "(missing)", show(prefToJson(*stored)));
    });
    addExpectation("active", [this](const Args& args) {
        need(args, 2, "expect active");
        const bool expected = boolean(args[1]);
        // target finds the object whether shown or not; a selector that finds nothing fails the
        // step and does not count as hidden.
        const bool actual = target(args[0]).activeInHierarchy();
        if (expected != actual) throw StepError(args[0] + " shown", args[1], actual ? "true" : "false");
    });
    addExpectation("field", [this](const Args& args) {
        need(args, 2, "expect field");
        const FieldRef ref = findField(engine_, args[0]);
        std::string value;
        // The value is everything after Type.field, so an array can be given as several words.
        firstWord(args.text, value);
        const nlohmann::json actual = ref.field->write(*ref.component);
        if (!matches(actual, unquote(value), 1e-4f)) throw StepError(args[0], unquote(value), show(actual));
    });
    addExpectation("text", [this](const Args& args) {
        need(args, 1, "expect text");
        std::string value;
        const std::string selector = firstWord(args.text, value);
        Object& o = target(selector);
        std::string actual;
        // An object with both is judged by its Label.
        if (const Label* l = o.get<Label>()) actual = l->text;
        else if (const InputField* f = o.get<InputField>()) actual = f->text;
        else throw StepError("'" + selector + "' has no Label or InputField");
        if (actual != unquote(value)) throw StepError("text of " + selector, unquote(value), actual);
    });
    addExpectation("color", [this](const Args& args) {
        need(args, 5, "expect color");
        Object& o = target(args[0]);
        Color c;
        if (const Image* img = o.get<Image>()) c = img->color;
        else if (const Label* l = o.get<Label>()) c = l->color;
        else throw StepError("'" + args[0] + "' has no Image or Label");
        // All four numbers are parsed before any is compared, so a malformed one is reported as
        // such even when an earlier channel differs.
        const float e[4] = {number(args[1]), number(args[2]), number(args[3]), number(args[4])};
        const float a[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i)
            if (!near(e[i], a[i], 1e-4f))
                throw StepError("colour of " + args[0], args[1] + " " + args[2] + " " + args[3] + " " + args[4],
                                fmt(c.r) + " " + fmt(c.g) + " " + fmt(c.b) + " " + fmt(c.a));
    });
    addExpectation("fill", [this](const Args& args) {
        need(args, 2, "expect fill");
        const Image* img = target(args[0]).get<Image>();
        if (!img) throw StepError("'" + args[0] + "' has no Image");
        expectNear(number(args[1]), img->fill, tolerance(args, 2), "fill of " + args[0]);
    });
    addExpectation("position", [this](const Args& args) {
        need(args, 4, "expect position");
        const Vec3 p = target(args[0]).position();
        // The tolerance comes after the three coordinates, at index 4, and applies to each axis on
        // its own, not to the distance.
        const float tol = tolerance(args, 4);
        const Vec3 e(number(args[1]), number(args[2]), number(args[3]));
        for (int i = 0; i < 3; ++i)
            if (!near(e[i], p[i], tol))
                throw StepError("position of " + args[0], fmt(e.x) + " " + fmt(e.y) + " " + fmt(e.z),
                                fmt(p.x) + " " + fmt(p.y) + " " + fmt(p.z));
    });
    addExpectation("rotation", [this](const Args& args) {
        need(args, 2, "expect rotation");
        const Widget* w = target(args[0]).get<Widget>();
        if (!w) throw StepError("'" + args[0] + "' has no Widget");
        expectNear(number(args[1]), w->rotation, tolerance(args, 2), "rotation of " + args[0]);
    });
    addExpectation("timescale", [this](const Args& args) {
        need(args, 1, "expect timescale");
        expectNear(number(args[0]), engine_.timeScale(), tolerance(args, 1), "time scale");
    });
    addExpectation("volume", [this](const Args& args) {
        need(args, 1, "expect volume");
        expectNear(number(args[0]), engine_.volume(), tolerance(args, 1), "global volume");
    });
    addExpectation("scene", [this](const Args& args) {
        need(args, 1, "expect scene");
        if (engine_.sceneName() != args[0]) throw StepError("active scene", args[0], engine_.sceneName());
    });
    addExpectation("playing", [this](const Args& args) {
        need(args, 2, "expect playing");
        const SoundSource* s = target(args[0]).get<SoundSource>();
        if (!s) throw StepError("'" + args[0] + "' has no SoundSource");
        if (s->isPlaying() != boolean(args[1]))
            throw StepError(args[0] + " playing", args[1], s->isPlaying() ? "true" : "false");
    });
    addExpectation("link", [this](const Args& args) {
        need(args, 1, "expect link");
        const auto& links = engine_.openedLinks();
        // Only the most recent link is compared; with a, then b opened, expecting a fails.
        if (links.empty() || links.back() != args[0])
            throw StepError("last link opened", args[0], links.empty() ? "(none)" : links.back());
    });
}

}  // namespace eng
