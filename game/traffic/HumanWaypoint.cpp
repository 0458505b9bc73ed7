/*
 * Moves its object along the waypoints: each frame the speed is updated towards maxSpeed first,
 * then used for that frame's step. walk() takes the time step as an argument, apart from the
 * engine's clock.
 */
#include "game/traffic/HumanWaypoint.h"

#include "engine/app/Engine.h"

namespace game {

void HumanWaypoint::bind(eng::Binder<HumanWaypoint>& b) {
    b.field("waypoints", &HumanWaypoint::waypoints)
        .field("current", &HumanWaypoint::current)
        .field("maxSpeed", &HumanWaypoint::maxSpeed)
        .field("speed", &HumanWaypoint::speed)
        .field("DonusHizi", &HumanWaypoint::DonusHizi);
}

void HumanWaypoint::update() { walk(engine().time().deltaTime()); }

void HumanWaypoint::walk(float dt) {
    speed = approachTopSpeed(speed, maxSpeed, hizArtis, dt);
    followRoute(object(), waypoints, current, speed, WPradius, DonusHizi, dt, memory_);
}

}  // namespace game
