#include "game/Registry.h"

#include "game/ads/AdsTypes.h"
#include "game/endings/EndingTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/LanguageTypes.h"
#include "game/onfoot/OnFootTypes.h"
#include "game/modes/MissionTypes.h"
#include "game/police/PoliceTypes.h"
#include "game/garage/GarageExtrasTypes.h"
#include "game/garage/GarageTypes.h"
#include "game/modes/ModesTypes.h"
#include "game/traffic/TrafficTypes.h"
#include "game/vehicle/VehicleTypes.h"
#include "packages/richtext/RichTextLabel.h"
#include "packages/vehicle/VehicleTypes.h"

namespace game {

void registerGameTypes(eng::TypeRegistry& types) {
    pkg::registerVehicleTypes(types);
    richtext::registerRichTextTypes(types);
    game::registerFlowTypes(types);
    game::registerLanguageTypes(types);
    game::registerGarageTypes(types);
    game::registerModesTypes(types);
    game::registerTrafficTypes(types);
    game::registerVehicleTypes(types);
    game::registerEndingTypes(types);
    game::registerAdsTypes(types);
    game::registerPoliceTypes(types);
    game::registerGarageExtrasTypes(types);
    game::registerOnFootTypes(types);
    game::registerMissionTypes(types);
}

}  // namespace game
