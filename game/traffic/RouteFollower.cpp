#include "game/traffic/RouteFollower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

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
bool facesAlong(eng::Quat q, float flatX, float flatZ) {
    // The forward (+Z) and the height of the up (+Y) of q, written out.
    const float forwardX = 2 * (q.x * q.z + q.w * q.y), forwardZ = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float upY = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float along = forwardX * flatX + forwardZ * flatZ;
    const float across = forwardX * flatZ - forwardZ * flatX;
    return along > 0 && across * across <= 1e-8f * along * along && upY >= 1 - 1e-7f;
}

// Bit for bit: a rotation written since, by the follower or anything else, counts as another.
bool sameRotation(const eng::Quat& a, const eng::Quat& b) { return std::memcmp(&a, &b, sizeof(eng::Quat)) == 0; }

// Out of the step's way: a follower changes point once in many steps, and a point seldom moves.
eng::Vec3 pointPositionAfresh(const eng::Object& point, FollowerMemory& memory) {
    memory.point = &point;
    memory.pointEntry = &point.transforms().world(point.transformSlot());
    return memory.pointEntry->position;
}

inline eng::Vec3 pointPosition(const eng::Object& point, FollowerMemory& memory) {
    if (memory.point != &point || memory.pointEntry->stale) return pointPositionAfresh(point, memory);
    return memory.pointEntry->position;
}

}  // namespace

void followRoute(eng::Object& mover, const std::vector<eng::Object*>& route, int& current, float speed,
                 float arrivalRadius, float turnRate, float dt, FollowerMemory& memory) {
    const int count = static_cast<int>(route.size());
    if (count == 0) return;
    if (current < 0 || current >= count) current = 0;
    const eng::Object* point = route[static_cast<std::size_t>(current)];
    if (!point) return;

    // Copied before moving: a move rewrites the entry.
    const eng::WorldTransform& self = mover.transforms().world(mover.transformSlot());
    const eng::Vec3 from = self.position;
    const eng::Quat heading = self.rotation;
    eng::Vec3 target = pointPosition(*point, memory);
    // Written out per axis: the offset serves the arrival test, the move and the facing memory.
    float dx = target.x - from.x, dy = target.y - from.y, dz = target.z - from.z;
    float distanceSquared = dx * dx + dy * dy + dz * dz;
    if (distanceSquared < arrivalRadius * arrivalRadius) {
        current = current + 1 >= count ? 0 : current + 1;
        point = route[static_cast<std::size_t>(current)];
        if (!point) return;
        target = pointPosition(*point, memory);
        dx = target.x - from.x, dy = target.y - from.y, dz = target.z - from.z;
        distanceSquared = dx * dx + dy * dy + dz * dz;
    }
    // Still the offset the last step ended with, and the heading that faced it: the move below runs
    // along it, so the heading goes on facing the point.
    const bool faced = dx == memory.toPointX && dz == memory.toPointZ && sameRotation(heading, memory.heading);

    const float stride = speed * dt;
    const bool moves = stride > 0;  // a car standing still leaves its transform, and its physics body, untouched
    eng::Vec3 position = from;
    if (moves) {
        const float distance = std::sqrt(distanceSquared);
        if (distance <= stride) {
            position = target;
        } else {
            const float scale = stride / distance;
            position = {from.x + dx * scale, from.y + dy * scale, from.z + dz * scale};
        }
    }

    const float flatX = target.x - position.x, flatZ = target.z - position.z;
    if (faced || facesAlong(heading, flatX, flatZ)) {
        memory.heading = heading;
        memory.toPointX = flatX;
        memory.toPointZ = flatZ;
        if (moves) mover.setPosition(position);
        return;
    }
    // Standing on the point (or right under it) gives no direction: keep the heading rather than
    // swing round to face the world's forward.
    if (flatX * flatX + flatZ * flatZ < 1e-10f) {
        if (moves) mover.setPosition(position);
        return;
    }
    const float fraction = std::clamp(turnRate * dt, 0.f, 1.f);
    const eng::Quat turned = nlerp(heading, yawTowards({flatX, 0, flatZ}), fraction);
    // Set together: one change of the transform for the physics body to pick up.
    if (moves)
        mover.setPositionAndRotation(position, turned);
    else
        mover.setRotation(turned);
}

}  // namespace game
