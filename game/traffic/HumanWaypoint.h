#pragma once
// A pedestrian: walks its closed route for ever and reacts to nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/traffic/RouteFollower.h"

namespace game {

class HumanWaypoint : public eng::Component {
public:
    static void bind(eng::Binder<HumanWaypoint>& b);

    static constexpr float hizArtis = 2;
    static constexpr float WPradius = 0.1f;

    std::vector<eng::Object*> waypoints;
    int current = 0;
    float maxSpeed = 20;
    float speed = 0;
    float DonusHizi = 3;

    void update() override;
    void walk(float dt);

private:
    FollowerMemory memory_;
};

}  // namespace game
