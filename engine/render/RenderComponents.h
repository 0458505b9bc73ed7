#pragma once
// Components that describe what is drawn: meshes, cameras, lights and particles.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Assets.h"

namespace eng {

class Scene;

class MeshRenderer : public Component {
public:
    static void bind(Binder<MeshRenderer>& b);
    MeshName mesh;
    Material* material = nullptr;  // shared; null draws in the mesh's own colours
    Color color;                   // multiplies the material colour, for one object's own tint
    MeshId meshId() const {
        if (cached_ == kNoMesh) cached_ = findMesh();
        return cached_;
    }
    void setMesh(MeshName name) {
        mesh = std::move(name);
        cached_ = kNoMesh;
    }
    // The material's texture, looked up again only when the material changes.
    TextureId textureId() const {
        if (material != texturedBy_) {
            texturedBy_ = material;
            texture_ = findTexture();
        }
        return texture_;
    }

private:
    MeshId findMesh() const;
    TextureId findTexture() const;
    mutable MeshId cached_ = kNoMesh;
    mutable const Material* texturedBy_ = nullptr;
    mutable TextureId texture_ = kNoTexture;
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

// The enabled camera that draws the main view: the one of highest depth that is not an inset;
// nullptr for none.
const Camera* mainCamera(const Scene& scene);

class Light : public Component {
public:
    static void bind(Binder<Light>& b);
    Color color;
    float intensity = 1;
    float range = 10;
    bool spot = false;
    float spotAngle = 45;
};

// A glow on screen where its object is seen: light bars, lamps.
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
    bool fade = false;  // alpha falls to 0 over each particle's life
    float growth = 1;   // a particle's size at the end of its life, as a multiple of `size`

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    void Play() { play(); }
    void Stop() { stop(); }
    // One particle at a world position, playing or not: puffs laid where something happens.
    void emitAt(Vec3 position, Vec3 startVelocity);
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

// The scene's part of this frame: camera, environment, meshes, lights and particles (not the UI).
void gatherScene(Scene& scene, RenderFrame& frame);

}  // namespace eng
