/*
 * Plays keyed clips on an object and the objects below it, in two ways. Animation writes every
 * track of its current clip on each update. Animator picks the clip named like its state, and its
 * update() applies root motion and the other non-limb tracks but only advances the time for the
 * limbs. Their pose is written by poseSeenLimbs(), which therefore has to run after the updates
 * and skips figures outside the given views.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/ViewVolumes.h"
#include "engine/ui/Widgets.h"

namespace eng {

void Animation::bind(Binder<Animation>& b) {
    b.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .handler("Play", &Animation::Play);
}

// A clip that was started before this point keeps running instead of being rewound.
void Animation::onStart() {
    if (playAutomatically && !current_) play();
}

void Animation::play() {
    if (!clip) return;
    current_ = clip;
    time_ = 0;
    apply(0);
}

// The list is searched before the single clip, so it wins when both hold the name. An unknown name
// leaves the current clip playing.
bool Animation::play(const std::string& name) {
    for (AnimationClip* c : clips)
        if (c && c->name == name) {
            current_ = c;
            time_ = 0;
            apply(0);
            return true;
        }
    if (clip && clip->name == name) {
        play();
        return true;
    }
    Log::diagnostic(object().path() + ": Animation has no clip '" + name + "'");
    return false;
}

void Animation::update() {
    if (!current_) return;
    time_ += subsystem<Time>().deltaTime();
    if (time_ >= current_->length) {
        if (current_->loop && current_->length > 0) {
            // The overshoot carries into the next round: with a length of 2, a time of 2.2 becomes
            // 0.2.
            time_ = std::fmod(time_, current_->length);
        } else {
            // The step rarely lands on the end exactly, so the final pose is written before the
            // clip is dropped. A looping clip of zero length also ends here, since fmod by zero
            // gives no usable time.
            apply(current_->length);
            current_ = nullptr;
            return;
        }
    }
    apply(time_);
}

namespace {

bool isRoot(const AnimationTrack& track) { return track.path.empty() && track.property == AnimationTrack::Property::Position; }

// Where and how a part of the figure below the animated object stands: only what is seen needs it.
bool isLimb(const AnimationTrack& track) {
    using P = AnimationTrack::Property;
    return !track.path.empty() && (track.property == P::Position || track.property == P::Rotation || track.property == P::Scale);
}

float largest(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// How far a mesh reaches from its object's origin, in the object's own units; negative for none.
float meshReach(const Object& o, const MeshLibrary& meshes) {
    const MeshRenderer* renderer = o.get<MeshRenderer>();
    if (!renderer || renderer->meshId() == kNoMesh) return -1;
    const MeshData& mesh = meshes.get(renderer->meshId());
    // Takes the farther side of the bounds on each axis, which gives the box corner farthest from
    // the origin. Bounds of (-1, 0, -2) to (3, 4, 1) give (3, 4, 2), a reach of about 5.4.
    return glm::length(glm::max(glm::abs(mesh.boundsMin), glm::abs(mesh.boundsMax)));
}

Object* trackTarget(Object& owner, const AnimationTrack& track) {
    return track.path.empty() ? &owner : owner.find(track.path);
}

void applyTrack(Object* target, const AnimationTrack& track, float t) {
    using P = AnimationTrack::Property;
    // A track whose path matches no object is skipped, and the rest of the clip still plays.
    if (!target) return;
    const Vec4 v = track.sample(t);
    switch (track.property) {
        case P::Position: target->setLocalPosition(Vec3(v)); break;
        case P::Rotation: target->setLocalEulerAngles(Vec3(v)); break;
        case P::Scale: target->setLocalScale(Vec3(v)); break;
        case P::Active: target->setActive(v.x != 0); break;
        case P::WidgetPosition:
            if (Widget* w = target->get<Widget>()) w->position = Vec2(v);
            break;
        case P::Color:
            if (Image* img = target->get<Image>()) img->color = {v.x, v.y, v.z, v.w};
            if (Label* l = target->get<Label>()) l->color = {v.x, v.y, v.z, v.w};
            break;
    }
}

}  // namespace

void Animation::apply(float t) {
    // Each path is looked up again on every call, unlike in Animator, which keeps the targets it
    // found. current_ must be set here.
    for (const AnimationTrack& track : current_->tracks) applyTrack(trackTarget(object(), track), track, t);
}

void Animator::bind(Binder<Animator>& b) {
    b.field("avatar", &Animator::avatar)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState)
        .field("clips", &Animator::clips)
        .field("speed", &Animator::speed);
}

void Animator::onStart() {
    if (!defaultState.empty() && state_.empty()) play(defaultState);
}

float Animator::getFloat(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.f : it->second;
}

// Enters a state, restarting it if it is already the current one. A state without a clip of its
// name is still entered and its behaviours are told, but nothing moves. An unknown state changes
// nothing.
bool Animator::play(const std::string& next) {
    if (std::find(states.begin(), states.end(), next) == states.end()) {
        Log::diagnostic(object().path() + ": Animator has no state '" + next + "'");
        return false;
    }
    // Copied before state_ is overwritten, because the exit calls below still need the old name.
    const std::string previous = state_;
    state_ = next;
    clip_ = nullptr;
    for (const AnimationClip* c : clips)
        if (c && c->name == next) clip_ = c;
    time_ = 0;
    // targets_ runs parallel to the clip's tracks, one entry per track and null entries included,
    // so it must be rebuilt whenever clip_ changes.
    targets_.clear();
    if (clip_) {
        // Found once: a walker plays its clip every frame.
        for (const AnimationTrack& track : clip_->tracks) targets_.push_back(trackTarget(object(), track));
        // Set before the first sample, so that the first root step is zero and starting a state
        // does not shift the object. figureReach() in turn reads targets_, so it has to follow the
        // loop above.
        rootAt_ = rootAtStart();
        reach_ = figureReach();
        sample(0);
        poseLimbs(0);
    }
    for (const auto& c : object().components())
        if (auto* sb = dynamic_cast<StateBehaviour*>(c.get()); sb && c->isActiveAndEnabled()) {
            if (!previous.empty()) sb->onStateExit(previous);
            sb->onStateEnter(next);
        }
    return true;
}

void Animator::update() {
    if (!clip_) return;
    float t = time_ + subsystem<Time>().deltaTime() * speed;
    if (t >= clip_->length) {
        if (!clip_->loop || clip_->length <= 0) {
            // The clip stays set at its end, so the figure holds the last pose and the root step
            // becomes zero.
            t = clip_->length;
        } else {
            sample(clip_->length);  // the root moves to the loop's end before it starts over
            // Moves only the reference, not the object. For a root that covers 1.5 in a clip of
            // length 1, a step from 0.9 to 1.1 adds 0.15 up to the end and 0.15 after it, with no
            // jump back.
            rootAt_ = rootAtStart();
            t = std::fmod(t, clip_->length);
        }
    }
    time_ = t;
    sample(t);
}

Vec3 Animator::rootAtStart() const {
    for (const AnimationTrack& track : clip_->tracks)
        if (isRoot(track)) return Vec3(track.sample(0));
    return Vec3(0);
}

// Root positions are applied as the difference from the last sample, in the object's own axes, so
// a walk follows the way the object faces and starts from wherever it stands.
void Animator::sample(float t) {
    for (std::size_t i = 0; i < clip_->tracks.size(); ++i) {
        const AnimationTrack& track = clip_->tracks[i];
        if (isLimb(track)) continue;
        if (!isRoot(track)) {
            applyTrack(targets_[i], track, t);
            continue;
        }
        const Vec3 at = Vec3(track.sample(t));
        if (applyRootMotion) object().translate(at - rootAt_, Space::Self);
        // Kept up to date even with root motion off, so that switching it on in mid-clip does not
        // release the whole distance at once.
        rootAt_ = at;
    }
}

void Animator::poseLimbs(float t) {
    for (std::size_t i = 0; i < clip_->tracks.size(); ++i)
        if (isLimb(clip_->tracks[i])) applyTrack(targets_[i], clip_->tracks[i], t);
}

void Animator::poseLimbsIfSeen(const ViewVolumes& views) {
    if (!clip_) return;
    // A negative reach means no mesh was found to bound the figure, so its limbs are posed without
    // a visibility test.
    if (reach_ >= 0) {
        const Mat4& world = object().worldMatrix();
        // The lengths of the first three columns are the world scale along each axis. The largest
        // one keeps the sphere big enough under uneven scaling: a reach of 1.2 with scales 1, 1
        // and 2 gives a radius of 2.4.
        const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
        if (!views.sees(Vec3(world[3]), reach_ * scale)) return;
    }
    // time_ has advanced while the figure was out of sight, so it comes back in the right pose.
    poseLimbs(time_);
}

// A limb turns about its own origin, so whatever hangs below it stays within the sum of the
// offsets down to each mesh and that mesh's own reach, however the clip turns them. Offsets and
// sizes take the largest the clip gives them.
float Animator::figureReach() const {
    const MeshLibrary& meshes = object().scene().services().get<MeshLibrary>();
    // A lambda cannot name itself, so it is handed itself as an argument in order to recurse.
    const auto reachBelow = [&](const Object& o, const auto& self) -> float {
        float reach = meshReach(o, meshes);
        for (const Object* child : o.children()) {
            // The current offset and scale are the starting values, and stand alone for a child
            // the clip does not move or resize.
            float offset = glm::length(child->localPosition());
            float size = largest(child->localScale());
            for (std::size_t i = 0; i < clip_->tracks.size(); ++i) {
                const AnimationTrack& track = clip_->tracks[i];
                if (targets_[i] != child || !isLimb(track)) continue;
                for (const AnimationTrack::Key& key : track.keys) {
                    if (track.property == AnimationTrack::Property::Position) offset = std::max(offset, glm::length(Vec3(key.value)));
                    if (track.property == AnimationTrack::Property::Scale) size = std::max(size, largest(Vec3(key.value)));
                }
            }
            const float below = self(*child, self);
            // An offset of 1, a size of 2 and a reach below of 0.5 give 2. A branch without meshes
            // returns a negative reach and adds nothing. The top object's own scale is left out
            // here, as poseLimbsIfSeen() applies it through the world matrix.
            if (below >= 0) reach = std::max(reach, offset + size * below);
        }
        return reach;
    };
    return reachBelow(object(), reachBelow);
}

// The views should cover everything the frame draws, since a figure outside them keeps the limb
// pose it was last given.
void poseSeenLimbs(Scene& scene, const ViewVolumes& views) {
    scene.forEachActiveComponent<Animator>([&](Animator& a) { a.poseLimbsIfSeen(views); });
}

}  // namespace eng
