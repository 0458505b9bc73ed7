/*
 * Turns the slide of a car's tyres into strips of dark quads and puffs of smoke. Each update reads
 * the wheel contacts, and for each sliding wheel follow measures how far the strip has moved on,
 * adding one quad to the ring and one puff when the distance is enough. The quads are kept as
 * plain corners with a time stamp; rebuild turns them into the mesh the renderer shows, darkness
 * worked out from age. onStart has to run first, since it finds the car and makes the holder
 * object; until then update does nothing.
 */
#include "packages/vehicle/SkidMarks.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponents.h"
#include "packages/vehicle/CarController.h"

namespace pkg {

namespace {

// The four tyres share this ring: 512 quads of at least 0.35 m hold about 179 m of strip or more,
// some 45 m a tyre when all four slide.
constexpr std::size_t kMaxMarks = 512;
constexpr float kSegment = 0.35f;        // metres of road per quad
constexpr float kLift = 0.015f;          // above the road, against z-fighting
constexpr float kOpacity = 0.7f;
constexpr float kMarkingKmh = 5;         // slower than this a tyre slides too little to mark
constexpr double kFadeStep = 0.25;       // seconds between rebuilds while marks only fade
constexpr float kSmokeRise = 0.7f;       // m/s
constexpr float kSmokeSpread = 0.4f;     // m/s either way
const eng::Color kMarkColor{0.05f, 0.05f, 0.05f, 1};

eng::Vertex vertex(eng::Vec3 at, float alpha) {
    eng::Vertex v;
    v.position = at;
    v.normal = eng::kUp;
    v.color = {kMarkColor.r, kMarkColor.g, kMarkColor.b, alpha};
    return v;
}

}  // namespace

void SkidMarks::bind(eng::Binder<SkidMarks>& b) {
    b.field("width", &SkidMarks::width)
        .field("fadeSeconds", &SkidMarks::fadeSeconds)
        .field("slideForMarks", &SkidMarks::slideForMarks);
}

void SkidMarks::onStart() {
    car_ = object().get<CarController>();
    eng::Object& holder = scene().createObject(object().name() + " SkidMarks");
    renderer_ = &holder.add<eng::MeshRenderer>();
    renderer_->setColor({1, 1, 1, 0.99f});  // drawn blended, and casting no shadow
    meshName_ = holder.path() + "#marks";
    // Starts as an empty mesh under the name that rebuild later uses for each new one, so the
    // renderer is given its mesh name only once.
    engine().meshes().add(meshName_, {});
    renderer_->setMesh(meshName_);
    smoke_ = &holder.add<eng::ParticleSystem>();
    // No steady stream: follow emits the puffs itself, one for each quad laid.
    smoke_->rate = 0;
    smoke_->lifetime = 1.6f;
    smoke_->size = 0.6f;
    smoke_->growth = 4;
    smoke_->fade = true;
    smoke_->color = {0.85f, 0.85f, 0.85f, 0.45f};
    smoke_->maxParticles = 160;
    smoke_->velocity = eng::Vec3(0);
}

std::size_t SkidMarks::markCount() const {
    const double now = engine().time().time();
    return std::size_t(std::count_if(marks_.begin(), marks_.end(),
                                     [&](const Mark& m) { return now - m.laidAt < fadeSeconds; }));
}

std::size_t SkidMarks::smokeCount() const { return smoke_ ? smoke_->count() : 0; }

void SkidMarks::update() {
    if (!car_ || !renderer_) return;
    const double now = engine().time().time();
    const std::vector<CarController::WheelContact>& contacts = car_->wheelContacts();
    const bool moving = std::fabs(car_->speedKmh()) > kMarkingKmh;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        // The size check covers a car that reports fewer contacts than there are tracks. A wheel
        // that stops sliding ends its strip, so its next slide starts afresh instead of being
        // joined to the old one across clean road.
        const bool sliding = moving && i < contacts.size() && contacts[i].onGround && contacts[i].slide > slideForMarks;
        if (sliding) follow(tracks_[i], contacts[i].point, object().forward(), now);
        else tracks_[i].laying = false;
    }
    // A new quad shows at once; with none, the mesh is rebuilt only every quarter second to let
    // the marks pale.
    if (dirty_ || (!marks_.empty() && now - builtAt_ >= kFadeStep)) rebuild(now);
}

// Lays the next quad of a tyre's strip once it has gone far enough, with a puff of smoke.
void SkidMarks::follow(Track& track, eng::Vec3 point, eng::Vec3 heading, double now) {
    const eng::Vec3 at = point + eng::kUp * kLift;
    // A strip's first point has no earlier centre to measure from, so the car's heading gives its
    // direction.
    eng::Vec3 along = track.laying ? at - track.centre : heading;
    along.y = 0;
    // The track stays as it was, so short moves add up: at 0.2 m a frame, the second frame reaches
    // 0.4 m and lays one quad of that length.
    if (track.laying && glm::length(along) < kSegment) return;
    // A heading that points straight up or down has nothing left once flattened, and normalising
    // it would divide by zero.
    if (glm::length(along) < 1e-4f) return;
    const eng::Vec3 side = glm::normalize(glm::cross(eng::kUp, along)) * (width / 2);
    const eng::Vec3 right = at + side, left = at - side;  // up × ahead points right
    if (track.laying) {
        // Starts on the edge where the last quad ended, so the strip has no gaps, even in a bend.
        Mark mark{{track.right, track.left, left, right}, now};
        if (marks_.size() < kMaxMarks) {
            marks_.push_back(mark);
        } else {
            // The ring was filled in order, so next_ is at the oldest mark; after slot 511 it
            // returns to 0.
            marks_[next_] = mark;
            next_ = (next_ + 1) % kMaxMarks;
        }
        dirty_ = true;
        eng::Random& random = engine().random();
        smoke_->emitAt(at, {random.range(-kSmokeSpread, kSmokeSpread), kSmokeRise, random.range(-kSmokeSpread, kSmokeSpread)});
    }
    // On the first call of a strip this is all that happens: the edge is noted and no quad is
    // laid.
    track = {true, left, right, at};
}

// The marks as one mesh, each quad as dark as it is fresh; the faded ones left out.
void SkidMarks::rebuild(double now) {
    eng::MeshData mesh;
    for (const Mark& m : marks_) {
        const float age = float(now - m.laidAt);
        // Also keeps the division below from meeting a fadeSeconds of 0. With 15 seconds, a mark
        // aged 7.5 gets alpha 0.35.
        if (age >= fadeSeconds) continue;
        const float alpha = kOpacity * (1 - age / fadeSeconds);
        const auto first = std::uint32_t(mesh.vertices.size());
        for (const eng::Vec3& c : m.corners) mesh.vertices.push_back(vertex(c, alpha));
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(first + i);
    }
    // Emptying the ring stops update from rebuilding until a new mark comes. The empty mesh is
    // still stored below, which takes the last marks off the road.
    if (mesh.vertices.empty()) {
        marks_.clear();
        next_ = 0;
    }
    mesh.computeBounds();
    engine().meshes().add(meshName_, std::move(mesh));
    dirty_ = false;
    builtAt_ = now;
}

}  // namespace pkg
