#pragma once
// The player's side of a run: a window, OpenGL and sound, fed by the same engine and frames as a
// headless run.
#include <memory>
#include <string>

namespace eng {

class Engine;
struct LaunchOptions;

class Presenter {
public:
    virtual ~Presenter() = default;
    // Feeds this frame's input; false once the player closed the window.
    virtual bool poll() = 0;
    // Draws the frame; the screenshot, if asked for, is taken before it is shown.
    virtual bool draw(const std::string& screenshotPath = "") = 0;
    virtual void recordFrames(int frames) = 0;
    // The recorded frames with every mesh of the library; empty on success.
    virtual std::string writeDump(const std::string& path) const = 0;
    // The main thread's CPU time of the frame's game step, before it is drawn.
    virtual void addSimulation(double seconds) = 0;
    virtual void printStats() const = 0;
};

// nullptr, with the reason in error, when there is no window to play in.
using PresenterFactory = std::unique_ptr<Presenter> (*)(Engine& engine, const LaunchOptions& opt, std::string& error);

// The window side built into the program.
std::unique_ptr<Presenter> createPresenter(Engine& engine, const LaunchOptions& opt, std::string& error);

// The window side from the module beside the program (libdevriye_window.so), so that a headless
// run never maps the window, GL and sound libraries.
std::unique_ptr<Presenter> loadPresenter(Engine& engine, const LaunchOptions& opt, std::string& error);

}  // namespace eng
