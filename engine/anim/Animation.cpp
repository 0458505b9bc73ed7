#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"

namespace eng {

void Animation::bind(Binder<Animation>& b) {
    b.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .handler("Play", &Animation::Play);
}

void Animation::onStart() {
    if (playAutomatically && !current_) play();
}

void Animation::play() {
    if (!clip) return;
    current_ = clip;
    time_ = 0;
    apply(0);
}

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
            time_ = std::fmod(time_, current_->length);
        } else {
            apply(current_->length);
            current_ = nullptr;
            return;
        }
    }
    apply(time_);
}

namespace {

bool isRoot(const AnimationTrack& track) { return track.path.empty() && track.property == AnimationTrack::Property::Position; }

Object* trackTarget(Object& owner, const AnimationTrack& track) {
    return track.path.empty() ? &owner : owner.find(track.path);
}

void applyTrack(Object* target, const AnimationTrack& track, float t) {
    using P = AnimationTrack::Property;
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

bool Animator::play(const std::string& next) {
    if (std::find(states.begin(), states.end(), next) == states.end()) {
        Log::diagnostic(object().path() + ": Animator has no state '" + next + "'");
        return false;
    }
    const std::string previous = state_;
    state_ = next;
    clip_ = nullptr;
    for (const AnimationClip* c : clips)
        if (c && c->name == next) clip_ = c;
    time_ = 0;
    targets_.clear();
    if (clip_) {
        // Found once: a walker plays its clip every frame.
        for (const AnimationTrack& track : clip_->tracks) targets_.push_back(trackTarget(object(), track));
        rootAt_ = rootAtStart();
        sample(0);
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
            t = clip_->length;
        } else {
            sample(clip_->length);  // the root moves to the loop's end before it starts over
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

void Animator::sample(float t) {
    for (std::size_t i = 0; i < clip_->tracks.size(); ++i) {
        const AnimationTrack& track = clip_->tracks[i];
        if (!isRoot(track)) {
            applyTrack(targets_[i], track, t);
            continue;
        }
        const Vec3 at = Vec3(track.sample(t));
        if (applyRootMotion) object().translate(at - rootAt_, Space::Self);
        rootAt_ = at;
    }
}

}  // namespace eng
