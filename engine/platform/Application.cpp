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
#include "engine/platform/GlRenderer.h"
#include "engine/platform/OpenAlDevice.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderComponents.h"
#include "engine/save/SaveLocation.h"
#include "engine/core/Scene.h"
#include "engine/platform/UiScale.h"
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

// The main thread's own CPU time: a software GL's worker threads are not ours to count.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// All threads' together.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The player's side: a window, OpenGL and sound. Same engine and frames as headless.
class Presenter {
public:
    // nullptr, with the reason in error, when there is no window to play in.
    static std::unique_ptr<Presenter> create(Engine& engine, const LaunchOptions& opt, std::string& error) {
        const bool full = !opt.windowed && engine.display().fullscreen;
        auto window = Window::create({opt.windowWidth, opt.windowHeight, full, true}, &error);
        if (!window) return nullptr;
        auto p = std::unique_ptr<Presenter>(new Presenter(engine, opt, std::move(window)));
        p->renderer_ = GlRenderer::create(engine.textures(), &error);
        if (!p->renderer_) {
            error = "no renderer: " + error;
            return nullptr;
        }
        if (auto device = OpenAlDevice::create(Log::diagnostic)) engine.audio().setDevice(std::move(device), engine.volume());
        // Drawn into the back buffer, which the next frame clears before it is shown.
        GlRenderer* renderer = p->renderer_.get();
        const FramebufferSize fb = p->window_->framebufferSize();
        engine.setPictureRenderer([renderer, &engine, fb](const RenderFrame& frame, int w, int h) {
            if (w <= 0 || h <= 0 || w > fb.width || h > fb.height) return std::vector<std::uint8_t>{};
            renderer->draw(frame, engine.meshes(), w, h);
            return readFramePixels(w, h);
        });
        return p;
    }

    // Feeds this frame's input; false once the player closed the window.
    bool poll() {
        PlatformInput in;
        if (!window_->poll(in)) return false;
        // Before the frame's pointers and components: both lay the UI out on the window's shape.
        if (const FramebufferSize fb = window_->framebufferSize(); fb.width > 0 && fb.height > 0)
            engine_.ui().setScreenWidth(uiTransformFor(fb.width, fb.height).width);
        Input& input = engine_.input();
        if (!in.focused) {
            input.releaseAll();
            return true;
        }
        for (const auto& k : in.keysPressed) input.press(k);
        for (const auto& k : in.keysReleased) input.release(k);
        applyGamepad(in.gamepad);
        if (in.tilt) input.setAxis("tilt", *in.tilt);
        Scene* scene = engine_.scene();
        if (!scene) return true;
        if (!in.text.empty()) engine_.ui().typeText(*scene, in.text);
        for (const PointerInput& p : in.pointers) {
            const auto phase = p.kind == PointerInput::Kind::Down ? UiSystem::Phase::Down
                               : p.kind == PointerInput::Kind::Up ? UiSystem::Phase::Up
                                                                  : UiSystem::Phase::Move;
            engine_.ui().pointer(*scene, p.pointer, phase, p.position);
        }
        return true;
    }

    // Draws the frame; the screenshot, if asked for, is taken before it is shown.
    bool draw(const std::string& screenshotPath = "") {
        applyDisplayRequest();
        const FramebufferSize fb = window_->framebufferSize();
        const double start = threadCpuSeconds();
        engine_.buildRenderFrame(frame_);
        const double gathered = threadCpuSeconds();
        if (fb.width > 0 && fb.height > 0) renderer_->draw(frame_, engine_.meshes(), fb.width, fb.height);
        stats_.add(gathered - start, threadCpuSeconds() - gathered, renderer_->ownSeconds(), renderer_->drawCalls());
        bool ok = true;
        if (!screenshotPath.empty()) ok = saveScreenshot(screenshotPath, fb.width, fb.height);
        window_->present();
        return ok;
    }

    void recordFrames(int frames) { renderer_->recordFrames(frames); }
    // The recorded frames with every mesh of the library; empty on success.
    std::string writeDump(const std::string& path) const {
        FrameDump dump;
        const FramebufferSize fb = window_->framebufferSize();
        dump.width = fb.width;
        dump.height = fb.height;
        const MeshLibrary& meshes = engine_.meshes();
        for (MeshId id = 0; id < meshes.size(); ++id) dump.meshes.push_back(meshes.get(id));
        dump.frames = renderer_->recordedFrames();
        return writeFrameDump(path, dump);
    }

    // The main thread's CPU time of the frame's game step, before it is drawn.
    void addSimulation(double seconds) {
        if (stats_.warming()) return;
        if (stats_.frames == 0) stats_.startWorkers();
        stats_.simulation += seconds;
    }

    void printStats() const {
        if (stats_.frames == 0) {
            std::printf("frames drawn: none counted (the first %ld are not)\n", Stats::kWarmUpFrames);
            std::fflush(stdout);
            return;
        }
        const double n = double(stats_.frames);
        const double own = stats_.simulation + stats_.gather + stats_.rendererOwn;
        std::printf("frames drawn: %ld\n"
                    "cpu per frame simulating the game: %.3f ms mean\n"
                    "cpu per frame gathering the scene: %.3f ms mean\n"
                    "cpu per frame in the renderer, GL driver included: %.3f ms mean, %.3f ms max\n"
                    "cpu per frame in the renderer's own planning: %.3f ms mean\n"
                    "cpu per frame of our own (simulating, gathering, planning): %.3f ms mean\n"
                    "cpu per frame in other threads (a software GL's rasterisers): %.3f ms mean\n"
                    "draw calls per frame: %.1f mean, %d max\n",
                    stats_.frames, 1000 * stats_.simulation / n, 1000 * stats_.gather / n, 1000 * stats_.submit / n,
                    1000 * stats_.maxSubmit, 1000 * stats_.rendererOwn / n, 1000 * own / n,
                    1000 * stats_.workers() / n, double(stats_.calls) / n, stats_.maxCalls);
        // Out before the window and GL go down, which a software driver may not survive.
        std::fflush(stdout);
    }

private:
    struct Stats {
        // As in the GL baseline, the first frames (shaders built, textures painted and uploaded)
        // are left out: the figures tell what a frame costs once the game is going.
        static constexpr long kWarmUpFrames = 10;
        long warmedUp = 0;
        bool warming() const { return warmedUp < kWarmUpFrames; }
        long frames = 0;
        double simulation = 0, gather = 0, submit = 0, maxSubmit = 0, rendererOwn = 0;
        double processAtStart = 0, threadAtStart = 0;
        long calls = 0;
        int maxCalls = 0;
        void startWorkers() {
            processAtStart = processCpuSeconds();
            threadAtStart = threadCpuSeconds();
        }
        double workers() const {
            return (processCpuSeconds() - processAtStart) - (threadCpuSeconds() - threadAtStart);
        }
        void add(double gatherSeconds, double submitSeconds, double ownSeconds, int drawCalls) {
            if (warming()) {
                ++warmedUp;
                return;
            }
            ++frames;
            gather += gatherSeconds;
            submit += submitSeconds;
            rendererOwn += ownSeconds;
            maxSubmit = std::fmax(maxSubmit, submitSeconds);
            calls += drawCalls;
            maxCalls = std::max(maxCalls, drawCalls);
        }
    };

    Presenter(Engine& engine, const LaunchOptions& opt, std::unique_ptr<Window> window)
        : engine_(engine), windowed_(opt.windowed), window_(std::move(window)) {
        shown_ = engine.display();
    }

    void applyGamepad(const GamepadInput& pad) {
        Input& input = engine_.input();
        // Without a pad the axes are left alone, so a scenario (or any other source) can drive them;
        // a pad that goes away lets go of them once. The left stick's up is forward on foot.
        if (pad.connected || padConnected_) {
            input.setAxis("gamepad_steer", pad.connected ? pad.leftStickX : 0.f);
            input.setAxis("gamepad_throttle", pad.connected ? pad.rightTrigger : 0.f);
            input.setAxis("gamepad_brake", pad.connected ? pad.leftTrigger : 0.f);
            input.setAxis("gamepad_left_x", pad.connected ? pad.leftStickX : 0.f);
            input.setAxis("gamepad_left_y", pad.connected ? -pad.leftStickY : 0.f);
            input.setAxis("gamepad_right_x", pad.connected ? pad.rightStickX : 0.f);
        }
        padConnected_ = pad.connected;
        for (const auto& b : pad.buttonsHeld) input.press("pad_" + b);
        for (const auto& b : padHeld_)
            if (std::find(pad.buttonsHeld.begin(), pad.buttonsHeld.end(), b) == pad.buttonsHeld.end()) input.release("pad_" + b);
        padHeld_ = pad.buttonsHeld;
    }

    // The game asks for a resolution and full screen; a player who asked for a window keeps it.
    void applyDisplayRequest() {
        const DisplayRequest& want = engine_.display();
        if (windowed_ || (want.fullscreen == shown_.fullscreen && want.width == shown_.width && want.height == shown_.height))
            return;
        shown_ = want;
        window_->setFullscreen(want.fullscreen, want.width > 0 ? want.width : 1280, want.height > 0 ? want.height : 720);
    }

    Engine& engine_;
    bool windowed_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;  // declared after the window: destroyed before it
    RenderFrame frame_;
    DisplayRequest shown_;
    std::vector<std::string> padHeld_;
    bool padConnected_ = false;
    Stats stats_;
};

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
        std::string error;
        presenter = Presenter::create(engine, opt, error);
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
        engine.prefs().flush();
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
    engine.prefs().flush();
    return rc;
}

}  // namespace eng
