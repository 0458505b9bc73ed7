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

void Animation::apply(float t) {
    using P = AnimationTrack::Property;
    for (const AnimationTrack& track : current_->tracks) {
        Object* target = track.path.empty() ? &object() : object().find(track.path);
        if (!target) continue;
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
}

void Animator::bind(Binder<Animator>& b) {
    b.field("avatar", &Animator::avatar)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState);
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
    for (const auto& c : object().components())
        if (auto* sb = dynamic_cast<StateBehaviour*>(c.get()); sb && c->isActiveAndEnabled()) {
            if (!previous.empty()) sb->onStateExit(previous);
            sb->onStateEnter(next);
        }
    return true;
}

}  // namespace eng
