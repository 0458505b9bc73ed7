#pragma once
// The route follower shared by traffic cars, pedestrians and the suspect car: an object heads in a
// straight line for the current point of a closed route while its nose swings round towards it.
// The transform is set directly; no physics forces are involved.
#include <vector>

#include "engine/core/Object.h"

namespace game {

// The speed rule without braking: at or above the top speed the speed becomes the top speed (so a
// lowered top speed cuts in at once); below it the speed grows by `acceleration` × dt, and an
// overshoot is only cut back on the next call.
inline float approachTopSpeed(float speed, float maxSpeed, float acceleration, float dt) {
    return speed >= maxSpeed ? maxSpeed : speed + acceleration * dt;
}

// Normalised linear interpolation between two rotations, along the shorter way round.
eng::Quat nlerp(eng::Quat from, eng::Quat to, float t);

// The rotation that turns forward (+Z) to a horizontal direction, about the world's up; identity
// for a zero direction.
eng::Quat yawTowards(eng::Vec3 flatDirection);

// What a follower keeps from one step to the next: the heading it last found facing its point and
// the level offset to the point it ended that step with. A move runs along that offset and keeps
// its direction, so while neither has changed the next step needs no turn test. The zero heading
// of a fresh memory matches no rotation. It also keeps the current point's world entry, which
// never moves, so that a step reads the point's position without touching the point's object or
// the store's table of chunks.
struct FollowerMemory {
    eng::Quat heading{0, 0, 0, 0};
    float toPointX = 0, toPointZ = 0;
    const eng::Object* point = nullptr;
    const eng::WorldTransform* pointEntry = nullptr;
};

// One frame of arrival, move and turn of an object along a closed route. `current` is the index
// of the point being driven to; it advances by at most one point per call and wraps to 0 after the
// last. An empty route, or a missing point, leaves the object where it is. `memory` belongs to the
// one mover and is kept between its steps.
void followRoute(eng::Object& mover, const std::vector<eng::Object*>& route, int& current, float speed,
                 float arrivalRadius, float turnRate, float dt, FollowerMemory& memory);

// A step that remembers nothing of the last one: the turn is tested afresh.
inline void followRoute(eng::Object& mover, const std::vector<eng::Object*>& route, int& current, float speed,
                        float arrivalRadius, float turnRate, float dt) {
    FollowerMemory fresh;
    followRoute(mover, route, current, speed, arrivalRadius, turnRate, dt, fresh);
}

}  // namespace game
