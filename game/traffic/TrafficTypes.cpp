/*
 * Enters the traffic components, and the police radio with them, in the type registry under fixed
 * names that match their C++ names.
 */
#include "game/traffic/TrafficTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/traffic/HumanWaypoint.h"
#include "game/traffic/SokakLambasi.h"
#include "game/traffic/SucluCar.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/Tutuklanma.h"
#include "game/traffic/Waypoints.h"
#include "game/vehicle/PoliceRadio.h"

namespace game {

void registerTrafficTypes(eng::TypeRegistry& types) {
    types.add<Waypoints>("Waypoints");
    // Two variants of one template, red first and green first; each is a type of its own and needs
    // its own entry.
    types.add<TrafikIsik>("TrafikIsik");
    types.add<TrafikIsik2>("TrafikIsik2");
    types.add<HumanWaypoint>("HumanWaypoint");
    types.add<SokakLambasi>("SokakLambasi");
    types.add<Tutuklanma>("Tutuklanma");
    types.add<TutuklanmaGenel>("TutuklanmaGenel");
    types.add<SucluCar>("SucluCar");
    types.add<SucluCar2>("SucluCar2");
    types.add<PoliceRadio>("PoliceRadio");
    types.add<EnableLights>("EnableLights");
    types.add<EnableSound>("EnableSound");
    types.add<test>("test");
}

}  // namespace game
