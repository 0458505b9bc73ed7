#include "game/traffic/RouteFollower.h"

#include <algorithm>
#include <cmath>

namespace game {

float approachTopSpeed(float speed, float maxSpeed, float acceleration, float dt) {
    return speed >= maxSpeed ? maxSpeed : speed + acceleration * dt;
}

eng::Quat nlerp(eng::Quat from, eng::Quat to, float t) {
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(from * (1 - t) + to * t);
}

eng::Quat yawTowards(eng::Vec3 d) {
    // Half way between forward and d: (|d| + d.z, forward × d), normalised.
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length == 0) return {1, 0, 0, 0};
    const float w = length + d.z;
    if (w <= length * 1e-6f) return {0, 0, 1, 0};  // straight behind: half a turn
    return glm::normalize(eng::Quat(w, 0, d.x, 0));
}

namespace {

// Whether a rotation already looks along a horizontal direction with the world's up, to within a
// ten-thousandth of a radian: the turn would change nothing that shows, and is skipped.
bool facesAlong(eng::Quat q, eng::Vec3 flat) {
    // The forward (+Z) and the height of the up (+Y) of q, written out.
    const float forwardX = 2 * (q.x * q.z + q.w * q.y), forwardZ = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float upY = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float along = forwardX * flat.x + forwardZ * flat.z;
    const float across = forwardX * flat.z - forwardZ * flat.x;
    return along > 0 && across * across <= 1e-8f * along * along && upY >= 1 - 1e-7f;
}

}  // namespace

void followRoute(eng::Object& mover, const std::vector<eng::Object*>& route, int& current, float speed,
                 float arrivalRadius, float turnRate, float dt) {
    const int count = static_cast<int>(route.size());
    if (count == 0) return;
    if (current < 0 || current >= count) current = 0;
    const eng::Object* point = route[static_cast<std::size_t>(current)];
    if (!point) return;

    // Read both before moving: a move makes the mover's world cache stale.
    eng::Vec3 position = mover.position();
    const eng::Quat heading = mover.rotation();
    eng::Vec3 target = point->position();
    const eng::Vec3 offset = target - position;
    if (glm::dot(offset, offset) < arrivalRadius * arrivalRadius) {
        current = current + 1 >= count ? 0 : current + 1;
        point = route[static_cast<std::size_t>(current)];
        if (!point) return;
        target = point->position();
    }

    const float stride = speed * dt;
    const bool moves = stride > 0;  // a car standing still leaves its transform, and its physics body, untouched
    if (moves) {
        const eng::Vec3 toTarget = target - position;
        const float distance = glm::length(toTarget);
        position = distance <= stride ? target : position + toTarget * (stride / distance);
    }

    eng::Vec3 flat = target - position;
    flat.y = 0;
    // Standing on the point (or right under it) gives no direction: keep the heading rather than
    // swing round to face the world's forward.
    const bool turns = !(glm::dot(flat, flat) < 1e-10f) && !facesAlong(heading, flat);
    if (!turns) {
        if (moves) mover.setPosition(position);
        return;
    }
    const float fraction = std::clamp(turnRate * dt, 0.f, 1.f);
    const eng::Quat turned = nlerp(heading, yawTowards(flat), fraction);
    // Set together: one change of the transform for the physics body to pick up.
    if (moves)
        mover.setPositionAndRotation(position, turned);
    else
        mover.setRotation(turned);
}

}  // namespace game
