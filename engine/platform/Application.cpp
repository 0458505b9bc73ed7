#include "engine/platform/Application.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/app/Engine.h"
#include "engine/audio/SoundSource.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/FramePacing.h"
#include "engine/save/SaveLocation.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"
#include "engine/save/SqlitePrefStore.h"
#include "engine/scenario/ScenarioRunner.h"

namespace eng {

namespace {

std::string startScene(const std::string& contentDir) {
    const std::string path = contentDir + "/settings.json";
    if (!std::ifstream(path)) return "";
    std::string error;
    const std::optional<nlohmann::json> doc = readJsonFile(path, error);
    if (!doc) {
        Log::diagnostic(error);
        return "";
    }
    if (!doc->is_object()) {
        Log::diagnostic(path + ": expected an object");
        return "";
    }
    if (!doc->contains("startScene")) return "";
    const nlohmann::json& name = (*doc)["startScene"];
    if (!name.is_string()) {
        Log::diagnostic(path + ": startScene: expected a scene name, found " + describeJsonType(name));
        return "";
    }
    return name.get<std::string>();
}

// " A B C": the scene files of the content folder, for a start scene that is not there.
std::string sceneNames(const std::string& contentDir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(contentDir + "/scenes", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += " " + name;
    return names.empty() ? " (none)" : text;
}

void loadAssets(Engine& engine) {
    const std::filesystem::path dir = engine.contentDir() + "/assets";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        if (const std::string err = engine.assets().loadFile(f.string()); !err.empty()) Log::diagnostic(err);
}

float frameSeconds(std::chrono::steady_clock::time_point& last) {
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    return std::fmin(std::fmax(dt, 0.f), 0.1f);  // a stall (dragging the window) is not a leap in the game
}

// One played frame after another, until the game quits, the window closes or the asked-for
// frames are done.
struct PlayLoop {
    Engine& engine;
    Presenter& presenter;
    const LaunchOptions opt;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    long n = 0;
    bool failed = false;

    // False once there is no next frame.
    bool step() {
        if (engine.quitRequested() || (opt.frames >= 0 && n >= opt.frames) || !presenter.poll()) return false;
        // A fixed step when a frame count is asked for, so screenshots are repeatable.
        const double start = threadCpuSeconds();
        engine.frame(opt.frames >= 0 ? 1.f / 60.f : frameSeconds(last));
        presenter.addSimulation(threadCpuSeconds() - start);
        ++n;
        const bool lastFrame = opt.frames >= 0 && n == opt.frames;
        if (!opt.dumpFrame.empty() && n == opt.frames - 1) presenter.recordFrames(2);
        if (!presenter.draw(lastFrame ? opt.screenshot : "")) failed = true;
        return true;
    }
};

#ifndef __EMSCRIPTEN__
// What is left when a run ends: reachable from here, so a leak checker counts none of it.
// Volatile, or the compiler drops stores that nothing reads.
TypeRegistry* volatile typesLeftForExit = nullptr;
Engine* volatile engineLeftForExit = nullptr;

// The window closes, the sound device is let go and the saved state is written and closed; the
// scene, meshes and physics are left for the process's end to take back at once, which is far
// quicker than taking them apart object by object.
void endRun(std::unique_ptr<Presenter> presenter, std::unique_ptr<Engine> engine, std::unique_ptr<TypeRegistry> types) {
    presenter.reset();
    engine->prefs().flush();
    engine->closeForExit();
    typesLeftForExit = types.release();
    engineLeftForExit = engine.release();
}
#endif

#ifdef __EMSCRIPTEN__
struct ScenarioLoop {
    ScenarioRunner& runner;
    Engine& engine;
    bool started = false;
};

// The browser's frame loop runs after the page got control back: what it uses stays for the
// page's life. (Left on the stack, it would be overwritten once the stack unwinds to the page.)
template <class... T>
void keepForThePage(std::unique_ptr<T>&... owners) {
    (static_cast<void>(owners.release()), ...);
}

// The page (web/shell.html) takes its loading note away.
void pageShowsFirstFrame() {
    EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
}
#endif

}  // namespace

int runApplication(int argc, char** argv, const ApplicationSetup& setup) {
    const std::vector<std::string> args = argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
    const LaunchOptions opt = parseCommandLine(args);
    if (!opt.error.empty()) {
        std::cerr << "devriye: " << opt.error << "\n" << kUsage;
        return 2;
    }
    if (opt.help) {
        std::cout << kUsage;
        return 0;
    }
    // On the heap: in a browser they outlive this call (see keepForThePage).
    auto ownTypes = std::make_unique<TypeRegistry>();
    TypeRegistry& types = *ownTypes;
    registerEngineTypes(types);
    if (setup.registerTypes) setup.registerTypes(types);

    // Past a file-size limit a write should fail like on a full disk, which the saved state rides
    // out, instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    auto prefs = SqlitePrefStore::open(prefsFilePath(defaultSaveDir(opt.saveDir)), Log::diagnostic);
    auto ownEngine = std::make_unique<Engine>(types, std::move(prefs), opt.contentDir.empty() ? setup.contentDir : opt.contentDir);
    Engine& engine = *ownEngine;
    if (opt.headless) engine.setLinkOpener([](const std::string& url) { Log::diagnostic("link (headless): " + url); });
    loadAssets(engine);
    // Headless, nothing is heard: the clips keep their names and lengths, not their samples.
    // Otherwise each clip's samples are read when it is first played.
    if (!setup.soundDir.empty())
        engine.sounds().loadDirectory(setup.soundDir, Log::diagnostic,
                                      opt.headless ? SoundData::LengthOnly : SoundData::OnFirstPlay);
    if (setup.prepare) setup.prepare(engine);

    std::unique_ptr<Presenter> presenter;
    if (!opt.headless) {
        // Without a window nothing could ever end a run that has no frame count.
        std::string error = "no window in this build";
        if (setup.openWindow) presenter = setup.openWindow(engine, opt, error);
        if (!presenter) {
            std::cerr << "devriye: " << error << " (use --headless to run without a window)\n";
            return 1;
        }
    }

    if (!opt.scenario.empty()) {
        auto ownRunner = std::make_unique<ScenarioRunner>(engine, std::cout);
        ScenarioRunner& runner = *ownRunner;
        if (setup.scenarioSteps) setup.scenarioSteps(runner, engine);
        if (Presenter* shown = presenter.get()) {
            const bool everyFrame = !opt.shotsOnly;
            runner.setFrameHook([shown, everyFrame] {
                shown->poll();
                if (everyFrame) shown->draw();
            });
            runner.setScreenshotHandler([shown, everyFrame](const std::string& file) {
                // Views the renderer refreshes only every other frame (the mirror) are brought up
                // to date first when the frames before were not drawn.
                if (!everyFrame) {
                    shown->draw();
                    shown->draw();
                }
                return shown->draw(file);
            });
        }
#ifdef __EMSCRIPTEN__
        if (const int refused = runner.startFile(opt.scenario)) return refused;
        // One step's frame per browser frame. The result goes to the console and the page's title,
        // where whoever drives the page reads it.
        keepForThePage(ownTypes, ownEngine, presenter, ownRunner);
        emscripten_set_main_loop_arg([](void* arg) {
            auto& playing = *static_cast<ScenarioLoop*>(arg);
            const std::optional<int> result = playing.runner.advance();
            if (!playing.started) pageShowsFirstFrame();
            playing.started = true;
            if (!result) return;
            emscripten_cancel_main_loop();
            playing.engine.prefs().flush();
            const char* outcome = *result == 0 ? "scenario passed" : "scenario failed";
            std::cout << outcome << std::endl;
            EM_ASM({ document.title = UTF8ToString($0); }, outcome);
        }, new ScenarioLoop{runner, engine}, 0, true);
        return 0;
#else
        const int rc = runner.runFile(opt.scenario);
        ownRunner.reset();
        endRun(std::move(presenter), std::move(ownEngine), std::move(ownTypes));
        return rc;
#endif
    }

    const std::string first = opt.scene.empty() ? startScene(engine.contentDir()) : opt.scene;
    if (first.empty()) {
        std::cerr << "devriye: no start scene (settings.json \"startScene\" or --scene)\n";
        return 1;
    }
    engine.loadScene(first);
    engine.frame(0);
    if (!engine.scene()) {
        std::cerr << "devriye: the start scene '" << first << "' could not be loaded; the scenes are:"
                  << sceneNames(engine.contentDir()) << "\n";
        return 1;
    }
    int rc = 0;
    if (presenter) {
#ifdef __EMSCRIPTEN__
        // The browser calls each frame in turn; this never returns.
        auto* loop = new PlayLoop{engine, *presenter, opt};
        keepForThePage(ownTypes, ownEngine, presenter);
        emscripten_set_main_loop_arg([](void* arg) {
            auto& playing = *static_cast<PlayLoop*>(arg);
            if (!playing.step()) emscripten_cancel_main_loop();
            if (playing.n == 1) pageShowsFirstFrame();
        }, loop, 0, true);
#else
        PlayLoop loop{engine, *presenter, opt};
        FrameClock::time_point due = FrameClock::now();
        while (loop.step()) {
            // Vsync holds frames to the display's rate; the game's cap may ask for fewer.
            due = nextFrameStart(due, FrameClock::now(), engine.display().targetFrameRate);
            std::this_thread::sleep_until(due);
        }
        if (loop.failed) rc = 1;
        if (opt.stats) presenter->printStats();
        if (!opt.dumpFrame.empty()) {
            if (const std::string error = presenter->writeDump(opt.dumpFrame); !error.empty()) {
                std::cerr << "devriye: " << error << "\n";
                rc = 1;
            }
        }
#endif
    } else {
        for (long n = 0; !engine.quitRequested() && (opt.frames < 0 || n < opt.frames); ++n) engine.frame(1.f / 60.f);
        if (!opt.screenshot.empty()) {
            std::cerr << "devriye: no window, so no screenshot\n";
            rc = 1;
        }
    }
#ifdef __EMSCRIPTEN__
    engine.prefs().flush();
#else
    endRun(std::move(presenter), std::move(ownEngine), std::move(ownTypes));
#endif
    return rc;
}

}  // namespace eng
