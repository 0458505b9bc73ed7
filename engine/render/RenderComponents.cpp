#include "engine/render/RenderComponents.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace eng {

void MeshRenderer::bind(Binder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material).field("color", &MeshRenderer::color);
}

MeshId MeshRenderer::findMesh() const { return subsystem<MeshLibrary>().find(mesh); }

TextureId MeshRenderer::findTexture() const {
    return material ? subsystem<TextureLibrary>().id(material->texture) : kNoTexture;
}

void Camera::bind(Binder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView)
        .field("nearPlane", &Camera::nearPlane)
        .field("farPlane", &Camera::farPlane)
        .field("depth", &Camera::depth)
        .field("inset", &Camera::inset)
        .field("viewportPosition", &Camera::viewportPosition)
        .field("viewportSize", &Camera::viewportSize);
}

void Light::bind(Binder<Light>& b) {
    b.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spot", &Light::spot)
        .field("spotAngle", &Light::spotAngle);
}

void LensFlare::bind(Binder<LensFlare>& b) {
    b.field("color", &LensFlare::color).field("brightness", &LensFlare::brightness);
}

void ParticleSystem::bind(Binder<ParticleSystem>& b) {
    b.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("rate", &ParticleSystem::rate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("velocity", &ParticleSystem::velocity)
        .field("area", &ParticleSystem::area)
        .field("size", &ParticleSystem::size)
        .field("color", &ParticleSystem::color)
        .field("streak", &ParticleSystem::streak)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("fade", &ParticleSystem::fade)
        .field("growth", &ParticleSystem::growth)
        .handler("Play", &ParticleSystem::Play)
        .handler("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::update() {
    const float dt = subsystem<Time>().deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [this](const Particle& p) { return p.age >= lifetime; }),
                     particles_.end());
    if (!playing_) return;
    pending_ += rate * dt;
    Random& rnd = subsystem<Random>();
    while (pending_ >= 1 && int(particles_.size()) < maxParticles) {
        pending_ -= 1;
        const Vec3 local(rnd.range(-area.x, area.x), rnd.range(-area.y, area.y), rnd.range(-area.z, area.z));
        particles_.push_back({object().transformPoint(local), velocity, rnd.range(0.f, lifetime * 0.2f)});
    }
    if (pending_ >= 1) pending_ = 0;
}

void ParticleSystem::emitAt(Vec3 position, Vec3 startVelocity) {
    if (int(particles_.size()) < maxParticles) particles_.push_back({position, startVelocity, 0});
}

void ParticleSystem::emit(std::vector<ParticleItem>& out) const {
    for (const Particle& p : particles_) {
        const float life = lifetime > 0 ? p.age / lifetime : 0;
        Color c = color;
        if (fade) c.a *= 1 - life;
        out.push_back({p.position, size * (1 + (growth - 1) * life), c, streak});
    }
}

const Camera* mainCamera(const Scene& scene) {
    const Camera* best = nullptr;
    scene.forEachComponent<Camera>([&](const Camera& c) {
        if (c.isActiveAndEnabled() && !c.inset && (!best || c.depth > best->depth)) best = &c;
    });
    return best;
}

namespace {

CameraView viewOf(const Camera& c) {
    CameraView v;
    v.position = c.object().position();
    v.rotation = c.object().rotation();
    v.fieldOfView = c.fieldOfView;
    v.nearPlane = c.nearPlane;
    v.farPlane = c.farPlane;
    v.viewport = Vec4(c.viewportPosition, c.viewportSize);
    return v;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// From the scene's lists of active components, so hidden courses and cities cost nothing here.
// The meshes' matrices are read by slot, in slot order: the objects themselves stay untouched.
void gatherComponents(const Scene& scene, RenderFrame& frame) {
    const Transforms& transforms = scene.transforms();
    scene.forEachActiveComponent<MeshRenderer>([&](const MeshRenderer& mr) {
        const MeshId id = mr.meshId();
        if (id == kNoMesh) return;
        DrawItem& d = frame.draws.emplace_back();
        d.mesh = id;
        d.model = transforms.worldMatrix(mr.transformSlot());
        d.color = mr.material ? times(mr.material->color, mr.color) : mr.color;
        if (mr.material) {
            d.emission = mr.material->emission;
            d.texture = mr.textureId();
            d.textureOffset = mr.material->textureOffset;
        }
    });
    scene.forEachActiveComponent<Light>([&](const Light& l) {
        const Object& o = l.object();
        frame.lights.push_back({l.spot ? LightKind::Spot : LightKind::Point, o.position(), o.forward(), l.color,
                                l.intensity, l.range, l.spotAngle});
    });
    scene.forEachActiveComponent<LensFlare>([&](const LensFlare& f) {
        frame.flares.push_back({f.object().position(), f.color, f.brightness});
    });
    scene.forEachActiveComponent<ParticleSystem>([&](const ParticleSystem& p) { p.emit(frame.particles); });
    scene.forEachActiveComponent<Camera>([&](const Camera& c) {
        if (c.inset) frame.extraViews.push_back(viewOf(c));
    });
}

}  // namespace

void gatherScene(Scene& scene, RenderFrame& frame) {
    frame.clear();
    if (const Camera* cam = mainCamera(scene)) frame.camera = viewOf(*cam);
    const RenderSettings& rs = scene.render();
    Environment& env = frame.environment;
    // The sky material's colour tints the sky, so swapping it (a rain sky) changes the look.
    const Color tint = rs.sky ? rs.sky->color : Color{1, 1, 1, 1};
    env.skyTop = times(rs.skyTop, tint);
    env.skyHorizon = times(rs.skyHorizon, tint);
    env.skyExposure = rs.sky && rs.sky->floats.count("_Exposure") ? rs.sky->getFloat("_Exposure") : 1.f;
    env.ambient = rs.ambient;
    env.sunDirection = rs.sunDirection;
    env.sunColor = rs.sunColor;
    env.sunIntensity = rs.sunIntensity;
    env.fog = rs.fog;
    env.fogColor = rs.fogColor;
    env.fogDensity = rs.fogDensity;
    gatherComponents(scene, frame);
}

}  // namespace eng
