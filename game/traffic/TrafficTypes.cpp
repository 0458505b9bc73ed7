#include "game/traffic/TrafficTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/traffic/HumanWaypoint.h"
#include "game/traffic/SokakLambasi.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/Waypoints.h"

namespace game {

void registerTrafficTypes(eng::TypeRegistry& types) {
    types.add<Waypoints>("Waypoints");
    types.add<TrafikIsik>("TrafikIsik");
    types.add<TrafikIsik2>("TrafikIsik2");
    types.add<HumanWaypoint>("HumanWaypoint");
    types.add<SokakLambasi>("SokakLambasi");
}

}  // namespace game
