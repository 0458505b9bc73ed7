#include "game/Registry.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/Garage.h"
#include "game/flow/Genel.h"
#include "game/traffic/HumanWaypoint.h"
#include "game/traffic/SokakLambasi.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/Waypoints.h"
#include "game/vehicle/AracGenel.h"
#include "game/vehicle/Cameras.h"
#include "game/vehicle/CarLights.h"
#include "game/vehicle/Gosterge.h"
#include "game/vehicle/HudReadouts.h"
#include "game/vehicle/OyunKamerasi.h"
#include "packages/vehicle/VehicleTypes.h"

namespace game {

void registerGameTypes(eng::TypeRegistry& types) {
    pkg::registerVehicleTypes(types);
    types.add<Garage>("Garage");
    types.add<Genel>("Genel");
    types.add<Waypoints>("Waypoints");
    types.add<TrafikIsik>("TrafikIsik");
    types.add<TrafikIsik2>("TrafikIsik2");
    types.add<HumanWaypoint>("HumanWaypoint");
    types.add<SokakLambasi>("SokakLambasi");
    types.add<AracGenel>("AracGenel");
    types.add<Lamps2>("Lamps2");
    types.add<FrenSystem>("FrenSystem");
    types.add<SignalBlink>("SignalBlink");
    types.add<Gosterge>("Gosterge");
    types.add<Gosterge2>("Gosterge2");
    types.add<GostergeObje>("GostergeObje");
    types.add<fpsShow>("fpsShow");
    types.add<FpsBelirt>("FpsBelirt");
    types.add<TargetArrow>("TargetArrow");
    types.add<OyunKamerasi>("OyunKamerasi");
    types.add<TorvikCamera>("TorvikCamera");
    types.add<Mirror>("Mirror");
    types.add<Script>("Script");
    types.add<DrivingSignals>("DrivingSignals");
}

}  // namespace game
