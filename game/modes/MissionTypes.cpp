/*
 * Registers the six mission components, from the mission picker to the goal and its gates, under
 * their class names.
 */
#include "game/modes/MissionTypes.h"

#include "game/modes/MissionGoal.h"
#include "game/modes/Missions.h"

namespace game {

void registerMissionTypes(eng::TypeRegistry& types) {
    types.add<LevelsOyun>("LevelsOyun");
    types.add<Fps>("Fps");
    types.add<GorevMenu>("GorevMenu");
    types.add<GorevAc>("GorevAc");
    types.add<GorevHedef>("GorevHedef");
    types.add<GorevKapisi>("GorevKapisi");
}

}  // namespace game
