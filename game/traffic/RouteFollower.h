#pragma once
// The route follower shared by traffic cars, pedestrians and the suspect car: an object heads in a
// straight line for the current point of a closed route while its nose swings round towards it.
// The transform is set directly; no physics forces are involved.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace game {

// The speed rule without braking: at or above the top speed the speed becomes the top speed (so a
// lowered top speed cuts in at once); below it the speed grows by `acceleration` × dt, and an
// overshoot is only cut back on the next call.
float approachTopSpeed(float speed, float maxSpeed, float acceleration, float dt);

// Normalised linear interpolation between two rotations, along the shorter way round.
eng::Quat nlerp(eng::Quat from, eng::Quat to, float t);

// The rotation that turns forward (+Z) to a horizontal direction, about the world's up; identity
// for a zero direction.
eng::Quat yawTowards(eng::Vec3 flatDirection);

// One follower per moving object. It keeps the world frame of the object's parent and the world
// position of the point it drives to, and rebuilds them only when a transform above them changed,
// so a frame costs a few vector operations however deep the objects sit in the scene.
class RouteFollower {
public:
    // One frame of arrival, move and turn. `current` is the index of the point being driven to;
    // it advances by at most one point per call and wraps to 0 after the last. An empty route, or
    // a missing point, leaves the object where it is.
    void step(eng::Object& mover, const std::vector<eng::Object*>& route, int& current, float speed,
              float arrivalRadius, float turnRate, float dt);

private:
    // The parent's world frame; most movers' parents sit at the origin, and skip the arithmetic.
    struct ParentFrame {
        const eng::Object* parent = nullptr;
        std::uint64_t version = 0;
        bool identity = true;
        eng::Mat4 toWorld{1}, toLocal{1};
        eng::Quat rotation{1, 0, 0, 0}, toLocalRotation{1, 0, 0, 0};

        void refresh(const eng::Object& mover);
        eng::Vec3 worldPosition(eng::Vec3 local) const;
        eng::Vec3 localPosition(eng::Vec3 world) const;
        eng::Quat worldRotation(eng::Quat local) const;
        eng::Quat localRotation(eng::Quat world) const;
    };
    eng::Vec3 positionOf(const eng::Object& point);

    ParentFrame frame_;
    const eng::Object* point_ = nullptr;
    std::uint64_t pointVersion_ = 0;
    eng::Vec3 pointPosition_{0};
};

}  // namespace game
