/*
 * Drives the active scene through each frame and swaps scenes at the end of one. The constructor
 * offers the subsystems through one Services object, which the scene loader is given too. A load
 * request only fills `pending_`; frame() carries it through its stages and switches once the
 * scene's calls for that frame are over, so a scene is never replaced in the middle of its own
 * update.
 */
#include "engine/app/Engine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/ViewVolumes.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiSystem.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace eng {

// Stage 3 marks a failed read or build, with `built` left null. A direct load uses the same stages
// but passes through them in one advanceLoad call.
struct Engine::PendingLoad {
    std::string name;
    bool async = false;
    int stage = 0;  // async: 0 read, 1 build, 2 ready to switch
    std::shared_ptr<const SceneDoc> doc;
    std::unique_ptr<Scene> built;
    std::vector<std::string> errors;
};

namespace {

#ifdef __EMSCRIPTEN__
// A new tab, so the game's page stays where it is; the link is passed as a string, never as code.
void openWithSystem(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}
#else
void openWithSystem(const std::string& url) {
    // The link is one argument of the opener: no shell ever sees it.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno, and zero means the child was
    // started.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Log::diagnostic("could not start xdg-open for " + url);
        return;
    }
    // Not waited for: the opener's process is reaped by a later waitpid.
    waitpid(-1, nullptr, WNOHANG);
}
#endif

bool isWebLink(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // control characters and spaces never belong in a link
    return url.find("://") + 3 < url.size();
}

}  // namespace

Engine::Engine(const TypeRegistry& types, std::unique_ptr<PrefStore> prefs, std::string contentDir)
    : types_(types),
      prefs_(std::move(prefs)),
      contentDir_(std::move(contentDir)),
      ui_(std::make_unique<UiSystem>()),
      audio_(std::make_unique<AudioSystem>(std::make_unique<NullAudioDevice>())),
      physics_(std::make_unique<PhysicsWorld>()),
      views_(std::make_unique<ViewVolumes>()),
      linkOpener_(openWithSystem),
      loader_(std::make_unique<SceneLoader>(services_, contentDir_)) {
    services_.provide(*this);
    services_.provide(types_);
    // `prefs` must not be null, since it is dereferenced here.
    services_.provide(*prefs_);
    services_.provide(time_);
    services_.provide(input_);
    services_.provide(random_);
    services_.provide(assets_);
    services_.provide(meshes_);
    services_.provide(textures_);
    services_.provide(sounds_);
    services_.provide(*ui_);
    services_.provide(*audio_);
    services_.provide(*physics_);
}

Engine::~Engine() {
    // The scene shuts down while the subsystems still exist. Members are then destroyed in reverse
    // order of declaration, so scene_ goes before ui_, audio_ and physics_.
    if (scene_) scene_->shutdown();
    physics_->clear();
}

void Engine::closeForExit() {
    audio_->setDevice(std::make_unique<NullAudioDevice>(), volume_);
    prefs_.reset();
}

void Engine::setVolume(float v) {
    // Negative volumes become 0; there is no upper limit here.
    volume_ = v < 0 ? 0 : v;
    audio_->device().setMasterVolume(volume_);
}

bool Engine::openLink(const std::string& url) {
    if (!isWebLink(url)) {
        Log::diagnostic("refused to open a link that is not http or https: '" + url.substr(0, 200) + "'");
        return false;
    }
    // Recorded even when no opener is set.
    openedLinks_.push_back(url);
    if (linkOpener_) linkOpener_(url);
    return true;
}

std::string Engine::sceneName() const { return scene_ ? scene_->name() : ""; }

void Engine::loadScene(const std::string& name) {
    // A newer request replaces one still pending, along with anything it had already read or
    // built.
    pending_ = std::make_unique<PendingLoad>();
    pending_->name = name;
}

void Engine::loadSceneAsync(const std::string& name) {
    loadScene(name);
    pending_->async = true;
}

// Takes a load as far as it may go in one call. An async load asked for during frame N is read at
// the start of N+1, built at the start of N+2 and switched to at the end of N+2.
void Engine::advanceLoad() {
    PendingLoad& p = *pending_;
    SceneLoader& loader = *loader_;
    if (p.stage == 0) {
        p.doc = loader.read(p.name, p.errors);
        p.stage = p.doc ? 1 : 3;
        if (p.async && p.stage == 1) return;  // build next frame
    }
    if (p.stage == 1) {
        p.built = loader.build(p.name, std::move(p.doc), p.errors);
        p.doc.reset();
        p.stage = p.built ? 2 : 3;
    }
}

// `next` must not be null. The old scene is shut down and dropped by the UI and physics before the
// assignment destroys it, and goLive runs last so that scene() already gives the new scene.
void Engine::switchTo(std::unique_ptr<Scene> next) {
    if (scene_) scene_->shutdown();
    ui_->forget();
    physics_->clear();
    scene_ = std::move(next);
    scene_->goLive();
}

void Engine::buildRenderFrame(RenderFrame& frame) {
    if (!scene_) {
        frame.clear();
        return;
    }
    gatherScene(*scene_, frame);
    ui_->buildItems(*scene_, frame.ui);
}

void Engine::runPendingStarts() {
    if (scene_) scene_->runPendingStarts();
}

void Engine::frame(float unscaledDt) {
    // A background load builds during frames; a direct one at the end of the frame it was asked in.
    if (pending_ && pending_->async && pending_->stage < 2) advanceLoad();
    const int steps = time_.beginFrame(unscaledDt, timeScale_);
    if (scene_) {
        Scene& s = *scene_;
        s.runPendingStarts();
        for (int i = 0; i < steps; ++i) {
            s.fixedUpdate();
            physics_->step(s, Time::kFixedStep);
        }
        // Run again so that whatever the fixed steps left pending is set up before update.
        s.runPendingStarts();
        ui_->keys(s, input_);
        s.update();
        s.scheduler().resume(time_);
        s.lateUpdate();
        // Views are collected after lateUpdate, so limbs are posed for where the cameras ended up.
        // The aspect is width over height: 1920 by 1080 gives about 1.78.
        views_->collect(s, ui_->screenSize().x / ui_->screenSize().y);
        poseSeenLimbs(s, *views_);
        ui_->gui().clear();
        s.gui(ui_->gui());
        s.endOfFrame();
    }
    // Input is closed only after every scene call of the frame has had its chance to read it.
    input_.endFrame();
    if (pending_ && !pending_->async) advanceLoad();
    if (pending_ && pending_->stage >= 2) {
        // Moved out first, so a load requested while the switch runs gets its own `pending_` and
        // waits for a later frame.
        auto p = std::move(pending_);
        loadErrors_ = std::move(p->errors);
        if (p->built) {
            switchTo(std::move(p->built));
        } else {
            for (const auto& e : loadErrors_) Log::diagnostic(e);
            Log::diagnostic("scene '" + p->name + "' was not loaded; the current scene goes on");
        }
    }
}

}  // namespace eng
