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
float approachTopSpeed(float speed, float maxSpeed, float acceleration, float dt);

// Normalised linear interpolation between two rotations, along the shorter way round.
eng::Quat nlerp(eng::Quat from, eng::Quat to, float t);

// The rotation that turns forward (+Z) to a horizontal direction, about the world's up; identity
// for a zero direction.
eng::Quat yawTowards(eng::Vec3 flatDirection);

// One frame of arrival, move and turn of an object along a closed route. `current` is the index
// of the point being driven to; it advances by at most one point per call and wraps to 0 after the
// last. An empty route, or a missing point, leaves the object where it is. World positions come
// from the objects' own caches, so a frame costs a few vector operations however deep they sit.
void followRoute(eng::Object& mover, const std::vector<eng::Object*>& route, int& current, float speed,
                 float arrivalRadius, float turnRate, float dt);

}  // namespace game
