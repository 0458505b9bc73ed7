#pragma once
// Components that describe what is drawn: meshes, cameras, lights, particles and animation.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/Assets.h"

namespace eng {

class Engine;
class Scene;

class MeshRenderer : public Component {
public:
    static void bind(Binder<MeshRenderer>& b);
    std::string mesh;
    Material* material = nullptr;  // shared; null draws in the mesh's own colours
    Color color;                   // multiplies the material colour, for one object's own tint
    MeshId meshId() const;

private:
    mutable MeshId cached_ = kNoMesh;
};

class Camera : public Component {
public:
    static void bind(Binder<Camera>& b);
    float fieldOfView = 60;
    float nearPlane = 0.1f, farPlane = 1000;
    int depth = 0;  // the enabled camera with the highest depth draws the main view
    bool inset = false;  // draws into its viewport over the main view (a mirror)
    Vec2 viewportPosition{0}, viewportSize{1};
};

class Light : public Component {
public:
    static void bind(Binder<Light>& b);
    Color color;
    float intensity = 1;
    float range = 10;
    bool spot = false;
    float spotAngle = 45;
};

class LensFlare : public Component {
public:
    static void bind(Binder<LensFlare>& b);
    Color color;
    float brightness = 1;
};

class ParticleSystem : public Component {
public:
    static void bind(Binder<ParticleSystem>& b);
    bool playOnAwake = false;
    float rate = 100;  // per second
    float lifetime = 1;
    Vec3 velocity{0, -10, 0};
    Vec3 area{1, 0, 1};  // half extents of the box particles start in
    float size = 0.05f;
    Color color;
    bool streak = false;
    int maxParticles = 2000;

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    void Play() { play(); }
    void Stop() { stop(); }
    void onEnable() override;
    void update() override;
    void emit(std::vector<ParticleItem>& out) const;
    std::size_t count() const { return particles_.size(); }

private:
    struct Particle {
        Vec3 position, velocity;
        float age;
    };
    std::vector<Particle> particles_;
    bool playing_ = false;
    float pending_ = 0;
};

// Plays animation clips on its object and the objects below it.
class Animation : public Component {
public:
    static void bind(Binder<Animation>& b);
    AnimationClip* clip = nullptr;  // the default clip
    std::vector<AnimationClip*> clips;
    bool playAutomatically = false;

    void play();                          // the default clip
    bool play(const std::string& name);   // false (and a diagnostic) when it has no such clip
    bool isPlaying() const { return current_ != nullptr; }
    const AnimationClip* current() const { return current_; }
    void Play() { play(); }
    void onStart() override;
    void update() override;

private:
    void apply(float t);
    AnimationClip* current_ = nullptr;
    float time_ = 0;
};

// Notified when an Animator on the same object enters or leaves a state.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onStateEnter(const std::string& state) = 0;
    virtual void onStateExit(const std::string& state) = 0;
};

class Animator : public Component {
public:
    static void bind(Binder<Animator>& b);
    std::string avatar;
    bool applyRootMotion = false;
    std::vector<std::string> states;
    std::string defaultState;

    const std::string& state() const { return state_; }
    bool play(const std::string& state);
    void setFloat(const std::string& name, float v) { params_[name] = v; }
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool v) { params_[name] = v ? 1.f : 0.f; }
    bool getBool(const std::string& name) const { return getFloat(name) != 0; }
    void onStart() override;

private:
    std::string state_;
    std::map<std::string, float> params_;
};

// Everything the renderer needs from the scene this frame.
void buildRenderFrame(Engine& engine, Scene& scene, RenderFrame& frame);

}  // namespace eng
