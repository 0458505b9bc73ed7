/*
 * Runs the engine in a window: poll() feeds the window's input to the engine's Input and UI, and
 * draw() builds a frame, renders it and shows it. The window comes first in create(), since the
 * renderer needs its GL context. The display request last applied and the pad buttons last held
 * are remembered, so that only differences lead to a mode switch or a release. CPU times and draw
 * calls add up in Stats until printStats() turns them into means per frame.
 */
#include "engine/platform/Presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/OpenAlDevice.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/UiScale.h"
#include "engine/platform/Window.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

class WindowPresenter final : public Presenter {
public:
    // Returns null with the reason in error when the window or the renderer fails; a window
    // already open closes again as p is destroyed. Asking for a window at launch outranks the
    // engine's full screen setting.
    static std::unique_ptr<Presenter> create(Engine& engine, const LaunchOptions& opt, std::string& error) {
        const bool full = !opt.windowed && engine.display().fullscreen;
        auto window = Window::create({opt.windowWidth, opt.windowHeight, full, true}, &error);
        if (!window) return nullptr;
        auto p = std::unique_ptr<WindowPresenter>(new WindowPresenter(engine, opt, std::move(window)));
        p->renderer_ = GlRenderer::create(engine.textures(), &error);
        if (!p->renderer_) {
            error = "no renderer: " + error;
            return nullptr;
        }
        // Sound is optional: without a device the game still starts.
        if (auto device = OpenAlDevice::create(Log::diagnostic)) engine.audio().setDevice(std::move(device), engine.volume());
        // Drawn into the back buffer, which the next frame clears before it is shown.
        GlRenderer* renderer = p->renderer_.get();
        const FramebufferSize fb = p->window_->framebufferSize();
        // The callback keeps a plain pointer to the renderer, so it can be called only while this
        // presenter lives. A picture has to fit the framebuffer measured at start-up, as it is
        // read back from there: with 1280 x 720, a request for 1024 x 768 is refused for its
        // height and returns no pixels.
        engine.setPictureRenderer([renderer, &engine, fb](const RenderFrame& frame, int w, int h) {
            if (w <= 0 || h <= 0 || w > fb.width || h > fb.height) return std::vector<std::uint8_t>{};
            renderer->draw(frame, engine.meshes(), w, h);
            return readFramePixels(w, h);
        });
        return p;
    }

    // False only when the window should close; having no focus or no scene still returns true.
    bool poll() override {
        PlatformInput in;
        if (!window_->poll(in)) return false;
        // Before the frame's pointers and components: both lay the UI out on the window's shape.
        if (const FramebufferSize fb = window_->framebufferSize(); fb.width > 0 && fb.height > 0)
            engine_.ui().setScreenWidth(uiTransformFor(fb.width, fb.height).width);
        Input& input = engine_.input();
        // The game goes on running in the background, but nothing else from this batch is passed
        // on.
        if (!in.focused) {
            input.releaseAll();
            return true;
        }
        // Presses go in before releases, so a key tapped within one batch, and so in both lists,
        // ends up released instead of stuck down.
        for (const auto& k : in.keysPressed) input.press(k);
        for (const auto& k : in.keysReleased) input.release(k);
        applyGamepad(in.gamepad);
        if (in.tilt) input.setAxis("tilt", *in.tilt);
        Scene* scene = engine_.scene();
        // Keys, pad and tilt have been passed on by now; only text and pointers need a scene to
        // act on.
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

    // False only when a screenshot was asked for and could not be saved.
    bool draw(const std::string& screenshotPath) override {
        // Comes before the size is read, so that a switch can already count for this frame.
        applyDisplayRequest();
        const FramebufferSize fb = window_->framebufferSize();
        // Three readings split the frame in two: from start to gathered is building it, from there
        // on is rendering it. Presenting lies outside both, so waiting for vsync is not counted.
        const double start = threadCpuSeconds();
        engine_.buildRenderFrame(frame_);
        const double gathered = threadCpuSeconds();
        // A minimised window has a 0 x 0 framebuffer and nothing to draw into.
        if (fb.width > 0 && fb.height > 0) renderer_->draw(frame_, engine_.meshes(), fb.width, fb.height);
        stats_.add(gathered - start, threadCpuSeconds() - gathered, renderer_->ownSeconds(), renderer_->drawCalls());
        bool ok = true;
        // Read before present(), since a swap leaves the back buffer's contents undefined.
        if (!screenshotPath.empty()) ok = saveScreenshot(screenshotPath, fb.width, fb.height);
        window_->present();
        return ok;
    }

    void recordFrames(int frames) override { renderer_->recordFrames(frames); }
    std::string writeDump(const std::string& path) const override {
        FrameDump dump;
        const FramebufferSize fb = window_->framebufferSize();
        dump.width = fb.width;
        dump.height = fb.height;
        const MeshLibrary& meshes = engine_.meshes();
        // Every mesh is written in id order, so its place in the dump equals its MeshId.
        for (MeshId id = 0; id < meshes.size(); ++id) dump.meshes.push_back(meshes.get(id));
        dump.frames = renderer_->recordedFrames();
        return writeFrameDump(path, dump);
    }

    // Time spent during the warm-up is dropped. Until a first frame has been counted, each call
    // restarts the worker clocks, so they leave the warm-up out as well.
    void addSimulation(double seconds) override {
        if (stats_.warming()) return;
        if (stats_.frames == 0) stats_.startWorkers();
        stats_.simulation += seconds;
    }

    void printStats() const override {
        // Also keeps the means below from dividing by zero.
        if (stats_.frames == 0) {
            std::printf("frames drawn: none counted (the first %ld are not)\n", Stats::kWarmUpFrames);
            std::fflush(stdout);
            return;
        }
        const double n = double(stats_.frames);
        // Leaves the GL driver out: submit covers the whole draw call, while rendererOwn is only
        // the part the renderer reports as its own.
        const double own = stats_.simulation + stats_.gather + stats_.rendererOwn;
        // The sums are in seconds, so 1000 * sum / n gives milliseconds: 0.5 s over 100 frames is
        // 5 ms.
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
    // Running sums in seconds over the counted frames; frames counts only those after the warm-up.
    struct Stats {
        // As in the GL baseline, the first frames (shaders built, textures painted and uploaded)
        // are left out: the figures tell what a frame costs once the game is going.
        static constexpr long kWarmUpFrames = 10;
        long warmedUp = 0;
        // The first ten calls of add() only raise warmedUp; the eleventh is counted as frame 1.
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
        // What the process used since startWorkers() less what this thread used: 9 s against 6 s
        // leaves 3 s for the other threads. Both have to be called on the same thread for the
        // difference to mean that.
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

    WindowPresenter(Engine& engine, const LaunchOptions& opt, std::unique_ptr<Window> window)
        : engine_(engine), windowed_(opt.windowed), window_(std::move(window)) {
        // The window was opened from these settings, so the first draw() finds nothing to change.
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
            // The stick reads -1 when pushed up, so the sign is turned to make forward +1.
            input.setAxis("gamepad_left_y", pad.connected ? -pad.leftStickY : 0.f);
            input.setAxis("gamepad_right_x", pad.connected ? pad.rightStickX : 0.f);
        }
        padConnected_ = pad.connected;
        // Held buttons are pressed again on each poll, and those held last time but missing now
        // are released: {a, b} followed by {b} presses pad_b and releases pad_a. A pad that is
        // gone holds nothing, so all its buttons are released.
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
        // Remembered whether or not the switch works, so one request is tried once and not on
        // every frame.
        shown_ = want;
        // A size of 0 or less falls back to 1280 x 720, each side on its own.
        window_->setFullscreen(want.fullscreen, want.width > 0 ? want.width : 1280, want.height > 0 ? want.height : 720);
    }

    Engine& engine_;
    bool windowed_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;  // declared after the window: destroyed before it
    RenderFrame frame_;
    // The request last acted on, which applyDisplayRequest() compares with the engine's current
    // one.
    DisplayRequest shown_;
    // Names as the window reports them, without the "pad_" prefix.
    std::vector<std::string> padHeld_;
    bool padConnected_ = false;
    Stats stats_;
};

}  // namespace

std::unique_ptr<Presenter> createPresenter(Engine& engine, const LaunchOptions& opt, std::string& error) {
    return WindowPresenter::create(engine, opt, error);
}

}  // namespace eng
