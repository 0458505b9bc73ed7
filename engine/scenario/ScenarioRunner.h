#pragma once
// Plays a scenario file: one step per line, '#' starts a comment. Our end-to-end test tool.
#include <functional>
#include <iosfwd>
#include <string>

namespace eng {

class Engine;
class Object;

class ScenarioRunner {
public:
    ScenarioRunner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
    // Called for `screenshot FILE`; without one the step only steps a frame.
    void setScreenshotHandler(std::function<bool(const std::string&)> h) { screenshot_ = std::move(h); }
    // Called after every frame the scenario steps, so a window can show it.
    void setFrameHook(std::function<void()> h) { frameHook_ = std::move(h); }
    // 0 when every step passed; otherwise the failing line was reported.
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& name);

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
};

}  // namespace eng
