#include "game/traffic/RouteFollower.h"

#include <algorithm>

namespace game {

float approachTopSpeed(float speed, float maxSpeed, float acceleration, float dt) {
    return speed >= maxSpeed ? maxSpeed : speed + acceleration * dt;
}

eng::Quat nlerp(eng::Quat from, eng::Quat to, float t) {
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(from * (1 - t) + to * t);
}

void followRoute(eng::Object& mover, const std::vector<eng::Object*>& route, int& current, float speed,
                 float arrivalRadius, float turnRate, float dt) {
    const int count = static_cast<int>(route.size());
    if (count == 0) return;
    if (current < 0 || current >= count) current = 0;
    const eng::Object* point = route[static_cast<std::size_t>(current)];
    if (!point) return;

    eng::Vec3 position = mover.position();
    if (glm::distance(position, point->position()) < arrivalRadius) {
        current = current + 1 >= count ? 0 : current + 1;
        point = route[static_cast<std::size_t>(current)];
        if (!point) return;
    }

    const eng::Vec3 target = point->position();
    const eng::Vec3 toTarget = target - position;
    const float distance = glm::length(toTarget);
    const float step = speed * dt;
    position = distance <= step ? target : position + toTarget * (step / distance);
    mover.setPosition(position);

    eng::Vec3 flat = target - position;
    flat.y = 0;
    // Standing on the point (or right under it) gives no direction: keep the heading rather than
    // swing round to face the world's forward.
    if (glm::dot(flat, flat) < 1e-10f) return;
    const float fraction = std::clamp(turnRate * dt, 0.f, 1.f);
    mover.setRotation(nlerp(mover.rotation(), eng::lookRotation(flat, eng::kUp), fraction));
}

}  // namespace game
