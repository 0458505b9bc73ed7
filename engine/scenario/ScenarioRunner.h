#pragma once
// Plays a scenario file: one step per line, '#' starts a comment. Our end-to-end test tool.
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Engine;
class Object;

// A step or expectation that failed; the runner reports it with the file and line.
struct ScenarioFailure : std::runtime_error {
    std::string expected, actual;
    explicit ScenarioFailure(const std::string& message, std::string e = "", std::string a = "")
        : std::runtime_error(message), expected(std::move(e)), actual(std::move(a)) {}
};

// A step of a scenario file: its line number and its text, comment and blanks taken off.
struct ScenarioLine {
    int number;
    std::string code;
};

class ScenarioRunner {
public:
    // A step's words after its name, and that text as written, for quoted texts with spaces.
    struct Args : std::vector<std::string> {
        std::string text;
    };
    using Step = std::function<void(const Args&)>;

    // No step plays more frames than this: a typo in a number must not hang the test run.
    static constexpr long kMaxFrames = 1'000'000;

    ScenarioRunner(Engine& engine, std::ostream& out);
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // The steps of a scenario text in order, without blank and comment-only lines.
    static std::vector<ScenarioLine> parse(const std::string& text);

    // Called for `screenshot FILE`; without one the step only steps a frame.
    void setScreenshotHandler(std::function<bool(const std::string&)> h) { screenshot_ = std::move(h); }
    // Called after every frame the scenario steps, so a window can show it.
    void setFrameHook(std::function<void()> h) { frameHook_ = std::move(h); }
    // 0 when every step passed; otherwise the failing line was reported. A file must have steps and
    // at least one expectation, or it would pass without checking anything.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& name);

    // The same, one frame at a time, for a frame loop that is not ours (a browser calls us once a
    // frame): start, then advance() once a frame until it gives the result. startFile gives 0, or
    // 2 with the reason reported when the file is no scenario. A step a game adds that plays
    // frames through runFrames plays them all within one advance().
    int startFile(const std::string& path);
    void startText(const std::string& text, const std::string& name);
    // Runs steps until one frame has been played; the result once the last step is done.
    std::optional<int> advance();

    // Steps (`NAME ARGS...`) and expectations (`expect NAME ARGS...`); they throw ScenarioFailure.
    // The built-in ones are in the same tables, so a name can be added only once.
    void addStep(const std::string& name, Step run);
    void addExpectation(const std::string& name, Step check);

    // For steps: plays frames as `frames` does, at the scenario's frame time, before returning.
    void runFrames(long n);
    float frameTime() const { return dt_; }
    // The frames a SECONDS argument plays at the scenario's frame time.
    long framesFor(const std::string& seconds) const;

    // Arguments, or a ScenarioFailure naming them: a finite number, one from lo to hi (`what`
    // names it), a whole number from lo to hi.
    static float number(const std::string& text);
    static float number(const std::string& text, float lo, float hi, const std::string& what);
    static long long integer(const std::string& text, long long lo, long long hi, const std::string& what);
    // Whether a value is within tolerance of the expected one; NaN and infinity never are.
    static bool near(double expected, double actual, double tolerance);

private:
    void addBuiltInSteps();
    void addBuiltInExpectations();
    void step(const std::string& line);
    std::optional<int> runNext();
    void finish(int result);
    void playFrame();
    // Work a step leaves for the frames after it, done before the next step: each call plays at
    // most one frame and says whether the work is done.
    using Later = std::function<bool()>;
    void later(Later work) { later_.push_back(std::move(work)); }
    void framesLater(long n);
    void thenLater(std::function<void()> work);
    Object& target(const std::string& spec);
    Object& touchable(const std::string& spec);

    Engine& engine_;
    std::ostream& out_;
    float dt_ = 1.f / 60.f;
    std::function<bool(const std::string&)> screenshot_;
    std::function<void()> frameHook_;
    std::map<std::string, Step> steps_, expectations_;
    std::map<int, Vec2> fingers_;  // down with `finger`, where they are
    std::string name_;
    std::vector<ScenarioLine> lines_;
    std::size_t next_ = 0, current_ = 0;
    std::deque<Later> later_;
    long played_ = 0;
    std::optional<int> result_;
};

}  // namespace eng
