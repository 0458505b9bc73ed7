/*
 * Registers the components of free drive, the parking levels, the checkpoint races and the
 * missions in one call. Each line pairs a class with a string equal to its name, and the two are
 * written separately: renaming a class does not change the name it is registered under unless the
 * string is edited too.
 */
#include "game/modes/ModesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/modes/Checkpoint.h"
#include "game/modes/HavaDurumu.h"
#include "game/modes/MissionGoal.h"
#include "game/modes/Missions.h"
#include "game/modes/Parking.h"

namespace game {

void registerModesTypes(eng::TypeRegistry& types) {
    types.add<HavaDurumu>("HavaDurumu");
    types.add<GunesIsigi>("GunesIsigi");
    types.add<GeceIsiklari>("GeceIsiklari");
    types.add<KameraTakip>("KameraTakip");
    types.add<ParkingLevels>("ParkingLevels");
    types.add<Park1>("Park1");
    types.add<ParkGorevi>("ParkGorevi");
    types.add<Engel>("Engel");
    types.add<CheckpointLevels>("CheckpointLevels");
    types.add<Checkpoint>("Checkpoint");
    types.add<CheckpointGenel>("CheckpointGenel");
    types.add<HedefMesafe>("HedefMesafe");
    types.add<Parkur>("Parkur");
    types.add<LevelsOyun>("LevelsOyun");
    types.add<Fps>("Fps");
    types.add<GorevMenu>("GorevMenu");
    types.add<GorevAc>("GorevAc");
    types.add<GorevHedef>("GorevHedef");
    types.add<GorevKapisi>("GorevKapisi");
}

}  // namespace game
