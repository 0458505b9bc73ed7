#pragma once
// Components that play animation clips: on transforms, activation and UI widgets.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Assets.h"

namespace eng {

class ViewVolumes;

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

// Plays the clip named like its current state, looping or holding its end as the clip says, at
// `speed` times its own pace. A clip's track of its own object's position is its root motion:
// while `applyRootMotion` is on, each frame's change of it moves the object along its own axes;
// while it is off, the object stays where its other components put it.
// The clip's time and its tracks of the object itself play in update. The limbs (positions,
// turns and sizes of the objects below it) are posed by poseSeenLimbs once the cameras have
// moved, and only where a view can see the figure; a figure drawing no mesh is always posed.
class Animator : public Component {
public:
    static void bind(Binder<Animator>& b);
    std::string avatar;
    bool applyRootMotion = false;
    std::vector<std::string> states;
    std::string defaultState;
    std::vector<AnimationClip*> clips;
    float speed = 1;

    const std::string& state() const { return state_; }
    bool play(const std::string& state);
    void setFloat(const std::string& name, float v) { params_[name] = v; }
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool v) { params_[name] = v ? 1.f : 0.f; }
    bool getBool(const std::string& name) const { return getFloat(name) != 0; }
    void onStart() override;
    void update() override;
    // Poses the limbs at the clip's time if the figure reaches into one of the views.
    void poseLimbsIfSeen(const ViewVolumes& views);

private:
    void sample(float t);
    void poseLimbs(float t);
    float figureReach() const;
    Vec3 rootAtStart() const;
    std::string state_;
    const AnimationClip* clip_ = nullptr;
    std::vector<Object*> targets_;  // of the clip's tracks
    float time_ = 0;
    Vec3 rootAt_{0};  // the root track's value last applied
    // How far from the object's origin, in its own units, its meshes reach in any pose of the
    // clip; negative when none is drawn.
    float reach_ = -1;
    std::map<std::string, float> params_;
};

// Every active Animator's limbs, posed where a view sees them: run after the cameras have moved.
void poseSeenLimbs(Scene& scene, const ViewVolumes& views);

}  // namespace eng
