/*
 * Collects what a scene shows into a RenderFrame and runs the components behind it. gatherScene
 * takes the main camera and the environment, then gatherComponents adds meshes, lights, flares,
 * particles and inset views. Mesh renderers do not get asked for everything anew: each has an
 * entry in the scene's MeshRendererList, made when it is enabled and refreshed by its setters.
 * gather walks those entries in slot order and rewrites just the draw items that changed since its
 * last run. Particle systems move and spawn in update, and emit only reads them.
 */
#include "engine/render/RenderComponents.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace eng {

void MeshRenderer::bind(Binder<MeshRenderer>& b) {
    // Read into components not yet shown, so their list entries are made from the values read.
    b.field("mesh", &MeshRenderer::mesh_).field("material", &MeshRenderer::material_).field("color", &MeshRenderer::color_);
}

MeshRenderer::~MeshRenderer() {
    // The entry points back at this component, so the list has to let go of it first.
    if (list_) list_->forget(*this);
}

void MeshRenderer::setMesh(MeshName name) {
    mesh_ = std::move(name);
    // Cleared before the refresh, which copies cached_ into the entry; otherwise the old mesh
    // would go on being drawn.
    cached_ = kNoMesh;
    refreshEntry();
}

void MeshRenderer::setMaterial(Material* material) {
    material_ = material;
    refreshEntry();
}

void MeshRenderer::setColor(Color color) {
    color_ = color;
    refreshEntry();
}

void MeshRenderer::refreshEntry() {
    // Before the first enable there is no list. The setters then just store their values, and show
    // picks them up later.
    if (list_) list_->refresh(*this);
}

void MeshRenderer::onEnable() {
    if (!list_) list_ = &scene().attached<MeshRendererList>();
    list_->show(*this);
}

void MeshRenderer::onDisable() {
    if (list_) list_->hide(*this);
}

MeshId MeshRenderer::findMesh() const { return subsystem<MeshLibrary>().find(mesh_); }

TextureId MeshRenderer::findTexture() const {
    return material_ ? subsystem<TextureLibrary>().id(material_->texture) : kNoTexture;
}

namespace {
// The mesh and texture are looked up when first gathered, as the renderer itself would.
constexpr TextureId kTextureUnknown = ~TextureId(0);
constexpr std::uint32_t kNotLookedFor = ~std::uint32_t(0);
}  // namespace

void MeshRendererList::show(MeshRenderer& r) {
    if (r.entry_ == MeshRenderer::kNoEntry) {
        // Objects made later have later slots, so a renderer made mid-game usually goes last.
        if (!entries_.empty() && entries_.back().slot > r.transformSlot()) sorted_ = false;
        // Room for every renderer of the scene, hidden ones included, so that one first shown
        // mid-game (a traffic light's lamp) costs no allocation in that frame.
        if (entries_.size() == entries_.capacity())
            entries_.reserve(std::max(entries_.size() * 2, r.scene().countComponents<MeshRenderer>()));
        r.entry_ = std::uint32_t(entries_.size());
        entries_.push_back(
            {r.transformSlot(), kNoMesh, {}, nullptr, &r, kTextureUnknown, kNotLookedFor, kNotDrawn, 0, false});
        // A new entry begins as hidden and is counted so; the step below then turns it to shown
        // like an old one. hidden_ thus stays the number of entries not shown.
        ++hidden_;
    }
    Entry& e = entries_[r.entry_];
    if (!e.shown) {
        e.shown = true;
        --hidden_;
    }
    // Values set while there was no entry arrive here. It also resets drawn, because the entry's
    // former place in the draw list may have gone to another one while it was hidden.
    refresh(r);
}

void MeshRendererList::hide(MeshRenderer& r) {
    if (r.entry_ == MeshRenderer::kNoEntry) return;
    Entry& e = entries_[r.entry_];
    if (e.shown) {
        // The entry keeps its place, so showing it again needs neither an insertion nor a sort
        // unless tidy has dropped it meanwhile.
        e.shown = false;
        ++hidden_;
    }
}

void MeshRendererList::forget(MeshRenderer& r) {
    if (r.entry_ == MeshRenderer::kNoEntry) return;
    // Has to come before entry_ is reset, since hide needs the index. The entry stays behind
    // hidden and without an owner until tidy removes it.
    hide(r);
    entries_[r.entry_].owner = nullptr;
    r.entry_ = MeshRenderer::kNoEntry;
}

void MeshRendererList::refresh(MeshRenderer& r) {
    if (r.entry_ == MeshRenderer::kNoEntry) return;
    Entry& e = entries_[r.entry_];
    if (r.material_ != e.material) noteMaterial(r.material_);
    e.mesh = r.cached_;
    e.meshesSeen = kNotLookedFor;
    e.color = r.color_;
    e.material = r.material_;
    // A texture already found for this same material is reused; otherwise gather looks it up.
    e.texture = r.texturedBy_ == r.material_ ? r.texture_ : kTextureUnknown;
    // Makes gather write the item anew even if the transform has not moved.
    e.drawn = kNotDrawn;
}

void MeshRendererList::noteMaterial(const Material* m) {
    if (!m) return;
    for (const Look& look : looks_)
        if (look.material == m) return;
    // Room to spare, so a lamp first shown mid-game with a material of its own seldom allocates.
    if (looks_.size() == looks_.capacity()) looks_.reserve(std::max<std::size_t>(looks_.size() * 2, 64));
    // Keeps the values last seen, for looksChanged to compare with. It reads through the pointer
    // on later gathers, so the material has to stay alive.
    looks_.push_back({m, m->color, m->emission, m->textureOffset});
}

// A handful of materials, against thousands of items that would each read theirs.
bool MeshRendererList::looksChanged() {
    bool changed = false;
    for (Look& look : looks_) {
        const Material& m = *look.material;
        if (look.color == m.color && look.emission == m.emission && look.textureOffset == m.textureOffset) continue;
        // The walk goes on after a change so that the other snapshots are brought up to date too;
        // a change left behind would be reported again next time.
        look = {&m, m.color, m.emission, m.textureOffset};
        changed = true;
    }
    return changed;
}

// Makes the list compact and ordered before gather walks it. With 65 hidden entries, a list of 129
// is purged and one of 130 is not.
void MeshRendererList::tidy() {
    // Hidden entries are dropped once they are most of the list (a hidden city, destroyed cars);
    // their renderers come back at the end when shown again.
    if (hidden_ > 64 && hidden_ * 2 > entries_.size()) {
        // Owners are told before the erase, while their entries can still be read.
        for (Entry& e : entries_)
            if (!e.shown && e.owner) e.owner->entry_ = MeshRenderer::kNoEntry;
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.shown; }),
                       entries_.end());
        hidden_ = 0;
        // Erasing shifts the entries that stay, so their owners' indices must follow. The order
        // itself is kept.
        renumber();
    }
    if (!sorted_) {
        sortLate();
        sorted_ = true;
        renumber();
    }
}

namespace {
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
std::uint64_t lastMark = 0;  // marks frames gathered by any list, so no two share one
}  // namespace

void MeshRendererList::gather(const Transforms& transforms, std::uint32_t meshCount, RenderFrame& frame) {
    tidy();
    std::vector<DrawItem>& draws = frame.draws;
    // The old items can be reused only if this list was the last to fill this frame and the count
    // still matches. Marks start at 1, so 0 means nothing has been gathered yet.
    const bool kept = gathered_ != 0 && frame.drawsMark == gathered_ && draws.size() == gatheredCount_;
    if (!kept) draws.clear();
    // Called even when nothing is kept, so that the snapshots stay current for the next frame.
    const bool recoloured = looksChanged();
    std::uint32_t out = 0;
    for (Entry& e : entries_) {
        if (!e.shown) continue;
        if (e.mesh == kNoMesh) {
            // A mesh name that was not found is searched for again only when the library's size
            // has changed, not on each gather.
            if (e.meshesSeen == meshCount) continue;
            e.meshesSeen = meshCount;
            if ((e.mesh = e.owner->meshId()) == kNoMesh) continue;
        }
        const Material* m = e.material;
        const std::uint32_t version = transforms.version(e.slot);
        // An item is left alone if it would land in the same place and its transform has the same
        // version. With A, B and C at 0, 1 and 2, hiding A moves B to 0 and C to 1, so both are
        // written again and the resize below cuts the third.
        if (kept && e.drawn == out && e.version == version) {
            // Unmoved items take over just the material's values, which spares copying their
            // matrices.
            if (m && recoloured) {
                DrawItem& d = draws[out];
                d.color = times(m->color, e.color);
                d.emission = m->emission;
                d.textureOffset = m->textureOffset;
            }
            ++out;
            continue;
        }
        if (m && e.texture == kTextureUnknown) e.texture = e.owner->textureId();
        // Every field given: an item made empty first would be cleared byte by byte.
        const DrawItem item{e.mesh, transforms.worldMatrix(e.slot), m ? times(m->color, e.color) : e.color,
                            m ? m->emission : Color{0, 0, 0, 0}, m ? e.texture : kNoTexture,
                            m ? m->textureOffset : Vec2(0)};
        if (out < draws.size()) draws[out] = item;
        else draws.push_back(item);
        e.drawn = out++;
        e.version = version;
    }
    draws.resize(out);
    gatheredCount_ = out;
    // The same new mark goes to the frame and to the list, so the next call can tell whether they
    // still belong together.
    frame.drawsMark = gathered_ = ++lastMark;
}

// Only the renderers added since the last frame are out of order: they are sorted alone and
// merged in from the back, which moves each entry once instead of sorting the whole list.
void MeshRendererList::sortLate() {
    const auto bySlot = [](const Entry& a, const Entry& b) { return a.slot < b.slot; };
    // Everything before tail is already in order. With slots 1 4 7 3 5, tail stands at 3 and the
    // late ones are 3 and 5.
    const auto tail = std::is_sorted_until(entries_.begin(), entries_.end(), bySlot);
    // Copied out, because the merge overwrites the end of the list.
    late_.assign(tail, entries_.end());
    std::sort(late_.begin(), late_.end(), bySlot);
    std::size_t out = entries_.size(), early = std::size_t(tail - entries_.begin()), late = late_.size();
    // Fills from the back with the larger slot: 7, 5, 4, 3 in the example. Once the late ones are
    // placed the rest, here slot 1, already stands where it belongs.
    while (late > 0) {
        if (early > 0 && late_[late - 1].slot < entries_[early - 1].slot)
            entries_[--out] = entries_[--early];
        else
            entries_[--out] = late_[--late];
    }
}

// An owner finds its entry by index, so this has to follow whatever moves entries.
void MeshRendererList::renumber() {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner) entries_[i].owner->entry_ = std::uint32_t(i);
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
    // Particles already in the air go on moving and ageing after the system stops; only the
    // spawning below ends.
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Done before spawning, so that expired particles make room under maxParticles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [this](const Particle& p) { return p.age >= lifetime; }),
                     particles_.end());
    if (!playing_) return;
    // Fractions carry over between frames: a rate of 10 at 0.016 s adds 0.16, so the first
    // particle comes in the seventh frame.
    pending_ += rate * dt;
    Random& rnd = subsystem<Random>();
    while (pending_ >= 1 && int(particles_.size()) < maxParticles) {
        pending_ -= 1;
        const Vec3 local(rnd.range(-area.x, area.x), rnd.range(-area.y, area.y), rnd.range(-area.z, area.z));
        // The position is turned into world space once, so particles do not follow the object
        // later. Starting ages spread over a fifth of the lifetime keep those born together from
        // expiring together.
        particles_.push_back({object().transformPoint(local), velocity, rnd.range(0.f, lifetime * 0.2f)});
    }
    // Still 1 or more only when the system is full. Dropping the backlog prevents a burst as soon
    // as room appears.
    if (pending_ >= 1) pending_ = 0;
}

void ParticleSystem::emitAt(Vec3 position, Vec3 startVelocity) {
    // Works whether or not the system is playing; when it is full the request is ignored.
    if (int(particles_.size()) < maxParticles) particles_.push_back({position, startVelocity, 0});
}

void ParticleSystem::emit(std::vector<ParticleItem>& out) const {
    for (const Particle& p : particles_) {
        // Share of the lifetime used up; a lifetime of 0 counts as none instead of dividing by it.
        const float life = lifetime > 0 ? p.age / lifetime : 0;
        Color c = color;
        if (fade) c.a *= 1 - life;
        // growth is the size factor reached at the end of life: size 2 with growth 3 is 4 halfway
        // through.
        out.push_back({p.position, size * (1 + (growth - 1) * life), c, streak});
    }
}

const Camera* mainCamera(const Scene& scene) {
    const Camera* best = nullptr;
    scene.forEachComponent<Camera>([&](const Camera& c) {
        // The highest depth wins, and on a tie the first one visited stays. Inset cameras are left
        // out, as they become extra views. The result is null if no camera qualifies.
        if (c.isActiveAndEnabled() && !c.inset && (!best || c.depth > best->depth)) best = &c;
    });
    return best;
}

CameraView cameraView(const Camera& c) {
    CameraView v;
    v.position = c.object().position();
    v.rotation = c.object().rotation();
    v.fieldOfView = c.fieldOfView;
    v.nearPlane = c.nearPlane;
    v.farPlane = c.farPlane;
    v.viewport = Vec4(c.viewportPosition, c.viewportSize);
    return v;
}

namespace {

// From the scene's lists of active components, so hidden courses and cities cost nothing here.
// The meshes' matrices are read by slot, in slot order: the objects themselves stay untouched.
void gatherComponents(Scene& scene, RenderFrame& frame) {
    const Transforms& transforms = scene.transforms();
    // gather compares this count to decide whether missing mesh names are worth another search.
    const auto meshCount = std::uint32_t(scene.services().get<MeshLibrary>().size());
    scene.attached<MeshRendererList>().gather(transforms, meshCount, frame);
    scene.forEachActiveComponent<Light>([&](const Light& l) {
        const TransformSlot slot = l.transformSlot();
        frame.lights.push_back({l.spot ? LightKind::Spot : LightKind::Point, transforms.position(slot),
                                transforms.rotation(slot) * kForward, l.color, l.intensity, l.range, l.spotAngle});
    });
    scene.forEachActiveComponent<LensFlare>([&](const LensFlare& f) {
        frame.flares.push_back({transforms.position(f.transformSlot()), f.color, f.brightness});
    });
    scene.forEachActiveComponent<ParticleSystem>([&](const ParticleSystem& p) { p.emit(frame.particles); });
    scene.forEachActiveComponent<Camera>([&](const Camera& c) {
        if (c.inset) frame.extraViews.push_back(cameraView(c));
    });
}

}  // namespace

void gatherScene(Scene& scene, RenderFrame& frame) {
    frame.clearGathered();
    if (const Camera* cam = mainCamera(scene)) frame.camera = cameraView(*cam);
    const RenderSettings& rs = scene.render();
    Environment& env = frame.environment;
    // The sky material's colour tints the sky, so swapping it (a rain sky) changes the look.
    const Color tint = rs.sky ? rs.sky->color : Color{1, 1, 1, 1};
    env.skyTop = times(rs.skyTop, tint);
    env.skyHorizon = times(rs.skyHorizon, tint);
    // Presence is checked first because getFloat gives 0 for a missing property, while the
    // exposure should then be 1.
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
