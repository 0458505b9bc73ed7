#pragma once
// The application: what outlives a scene (time, volume, display requests, shared assets, saved
// state) and the frame loop that drives the active scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureLibrary.h"
#include "engine/save/PrefStore.h"
#include "engine/render/Assets.h"

namespace eng {

class Scene;
class TypeRegistry;
class Gui;
class UiSystem;
class AudioSystem;
class PhysicsWorld;
class SceneLoader;
class ViewVolumes;
struct RenderFrame;

struct DisplayRequest {
    int width = 0, height = 0;  // 0: leave as it is
    bool fullscreen = false;
    int targetFrameRate = -1;  // -1: as fast as the display allows
};

class Engine {
public:
    Engine(const TypeRegistry& types, std::unique_ptr<PrefStore> prefs, std::string contentDir);
    ~Engine();
    // For a process about to end: the sound device is let go and the saved state written and
    // closed. Nothing may use the engine after.
    void closeForExit();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const TypeRegistry& types() const { return types_; }
    // What scenes and the engine's own components reach: this engine and its subsystems.
    Services& services() { return services_; }
    PrefStore& prefs() { return *prefs_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Assets& assets() { return assets_; }
    MeshLibrary& meshes() { return meshes_; }
    TextureLibrary& textures() { return textures_; }
    UiSystem& ui() { return *ui_; }
    AudioSystem& audio() { return *audio_; }
    PhysicsWorld& physics() { return *physics_; }
    const std::string& contentDir() const { return contentDir_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float volume() const { return volume_; }
    void setVolume(float volume);
    DisplayRequest& display() { return display_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Hands an http or https link to the desktop's opener; anything else is refused.
    bool openLink(const std::string& url);
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    // Where links go; the default starts the desktop's opener without a shell.
    void setLinkOpener(std::function<void(const std::string&)> opener) { linkOpener_ = std::move(opener); }

    // Draws a frame of its own, off the screen, into RGBA pixels (top row first): pictures made
    // from models. Empty without a renderer (headless), and then nothing is drawn.
    using PictureRenderer = std::function<std::vector<std::uint8_t>(const RenderFrame&, int width, int height)>;
    void setPictureRenderer(PictureRenderer renderer) { pictureRenderer_ = std::move(renderer); }
    const PictureRenderer& pictureRenderer() const { return pictureRenderer_; }

    // Sounds by name, shared by all scenes.
    SoundLibrary& sounds() { return sounds_; }
    const SoundClip* sound(const std::string& name) const { return sounds_.find(name); }

    // The active scene; nullptr before the first load.
    Scene* scene() { return scene_.get(); }
    std::string sceneName() const;
    // Replaces the scene at the end of this frame.
    void loadScene(const std::string& name);
    // Builds the scene over the next frames while the current one keeps running, then replaces it.
    void loadSceneAsync(const std::string& name);
    bool loading() const { return pending_ != nullptr; }
    // Errors of the last failed load, file, object path and field named; empty after a success.
    const std::vector<std::string>& loadErrors() const { return loadErrors_; }

    // Everything the renderer needs from the active scene this frame, its UI included.
    void buildRenderFrame(RenderFrame& frame);

    // One frame of `unscaledDt` seconds.
    void frame(float unscaledDt);
    // Runs pending set-up calls now (a scenario's `load` waits until the scene is set up).
    void runPendingStarts();

private:
    struct PendingLoad;
    void advanceLoad();
    void switchTo(std::unique_ptr<Scene> next);

    const TypeRegistry& types_;
    Services services_;
    std::unique_ptr<PrefStore> prefs_;
    std::string contentDir_;
    Time time_;
    Input input_;
    Random random_;
    Assets assets_;
    MeshLibrary meshes_;
    TextureLibrary textures_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<ViewVolumes> views_;  // this frame's, kept to spare their allocation
    SoundLibrary sounds_;
    float timeScale_ = 1;
    float volume_ = 1;
    DisplayRequest display_;
    bool quitRequested_ = false;
    std::vector<std::string> openedLinks_;
    std::function<void(const std::string&)> linkOpener_;
    PictureRenderer pictureRenderer_;
    // Kept from load to load: prefabs are parsed once.
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<PendingLoad> pending_;
    std::vector<std::string> loadErrors_;
};

}  // namespace eng
