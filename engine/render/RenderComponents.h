#pragma once
// Components that describe what is drawn: meshes, cameras, lights and particles.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transforms.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Assets.h"

namespace eng {

class Scene;

class MeshRendererList;

class MeshRenderer : public Component {
public:
    static void bind(Binder<MeshRenderer>& b);
    ~MeshRenderer() override;
    const MeshName& mesh() const { return mesh_; }
    Material* material() const { return material_; }  // shared; null draws in the mesh's own colours
    Color color() const { return color_; }            // multiplies the material colour, for one object's own tint
    void setMesh(MeshName name);
    void setMaterial(Material* material);
    void setColor(Color color);
    MeshId meshId() const {
        if (cached_ == kNoMesh) cached_ = findMesh();
        return cached_;
    }
    // The material's texture, looked up again only when the material changes.
    TextureId textureId() const {
        if (material_ != texturedBy_) {
            texturedBy_ = material_;
            texture_ = findTexture();
        }
        return texture_;
    }
    void onEnable() override;
    void onDisable() override;

private:
    friend class MeshRendererList;
    MeshId findMesh() const;
    TextureId findTexture() const;
    void refreshEntry();
    MeshName mesh_;
    Material* material_ = nullptr;
    Color color_;
    mutable MeshId cached_ = kNoMesh;
    mutable const Material* texturedBy_ = nullptr;
    mutable TextureId texture_ = kNoTexture;
    MeshRendererList* list_ = nullptr;  // set once it was first shown
    std::uint32_t entry_ = kNoEntry;
    static constexpr std::uint32_t kNoEntry = ~std::uint32_t(0);
};

// A scene's mesh renderers as the gathering reads them: what each draws, compact and in the
// order of their transform slots, so a frame's walk reads neither the components nor the
// matrices out of order. A renderer keeps its entry, hidden, while it is off, so toggling it
// leaves the order alone; entries are kept up to date by the renderers themselves.
class MeshRendererList {
public:
    struct Entry {
        TransformSlot slot;
        MeshId mesh;
        Color color;
        const Material* material;
        MeshRenderer* owner;
        TextureId texture;
        // The library's size when the mesh was last not found: it is looked for again only
        // once meshes were added.
        std::uint32_t meshesSeen;
        // Where its item was written in the frame last gathered, for the world version then:
        // kNotDrawn once anything about the renderer changed or it was shown again.
        std::uint32_t drawn;
        std::uint32_t version;
        bool shown;
    };
    static constexpr std::uint32_t kNotDrawn = ~std::uint32_t(0);
    void show(MeshRenderer& r);
    void hide(MeshRenderer& r);
    void forget(MeshRenderer& r);
    void refresh(MeshRenderer& r);
    // The shown renderers' items, in slot order. Into the frame this list gathered last, an item
    // in its old place whose object did not move and whose renderer did not change is not
    // written again: most of a city stands still from frame to frame.
    void gather(const Transforms& transforms, std::uint32_t meshCount, RenderFrame& frame);

private:
    // A material's part of an item, kept to tell a material changed in place (a garage's paint).
    struct Look {
        const Material* material;
        Color color, emission;
        Vec2 textureOffset;
    };
    void tidy();
    void sortLate();
    void renumber();
    void noteMaterial(const Material* m);
    bool looksChanged();
    std::vector<Entry> entries_;
    std::vector<Entry> late_;  // scratch for sortLate, kept to spare the allocation
    std::vector<Look> looks_;  // every material an entry has had
    std::size_t hidden_ = 0;
    bool sorted_ = true;
    std::uint64_t gathered_ = 0;  // the mark of the frame gathered last, and its item count
    std::size_t gatheredCount_ = 0;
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
// Where the camera stands and what it sees, as the renderer takes it.
CameraView cameraView(const Camera& camera);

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
