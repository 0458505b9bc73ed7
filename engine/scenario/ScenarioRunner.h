#pragma once
// Plays a scenario file: one step per line, '#' starts a comment. Our end-to-end test tool.
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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
    using Args = std::vector<std::string>;

    // The steps of a scenario text in order, without blank and comment-only lines.
    static std::vector<ScenarioLine> parse(const std::string& text);

    ScenarioRunner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
    // Called for `screenshot FILE`; without one the step only steps a frame.
    void setScreenshotHandler(std::function<bool(const std::string&)> h) { screenshot_ = std::move(h); }
    // Called after every frame the scenario steps, so a window can show it.
    void setFrameHook(std::function<void()> h) { frameHook_ = std::move(h); }
    // 0 when every step passed; otherwise the failing line was reported.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& name);

    // Steps (`NAME ARGS...`) and expectations (`expect NAME ARGS...`) beyond the built-in ones,
    // for packages and the game; they throw ScenarioFailure. Built-in names come first.
    void addStep(const std::string& name, std::function<void(const Args&)> run) { steps_[name] = std::move(run); }
    void addExpectation(const std::string& name, std::function<void(const Args&)> check) {
        expectations_[name] = std::move(check);
    }
    // For added steps: plays frames as `frames` does, at the scenario's frame time.
    void runFrames(long n) { frames(n); }
    float frameTime() const { return dt_; }
    // A number argument, or a ScenarioFailure naming it.
    static float number(const std::string& text);

private:
    struct Failure {
        std::string expected, actual;
    };
    void step(const std::string& line);
    void frames(long n);
    Object& target(const std::string& spec);
    void expect(const std::string& args);

    Engine& engine_;
    std::ostream& out_;
    float dt_ = 1.f / 60.f;
    std::function<bool(const std::string&)> screenshot_;
    std::function<void()> frameHook_;
    std::map<std::string, std::function<void(const Args&)>> steps_, expectations_;
};

}  // namespace eng
