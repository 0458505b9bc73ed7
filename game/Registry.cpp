#include "game/Registry.h"

#include "game/ads/AdsTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/garage/GarageTypes.h"
#include "game/modes/ModesTypes.h"
#include "game/traffic/TrafficTypes.h"
#include "game/vehicle/VehicleTypes.h"
#include "packages/character/CharacterTypes.h"
#include "packages/joystick/JoystickTypes.h"
#include "packages/richtext/RichTextLabel.h"
#include "packages/vehicle/VehicleTypes.h"

namespace game {

void registerGameTypes(eng::TypeRegistry& types) {
    pkg::registerVehicleTypes(types);
    pkg::registerCharacterTypes(types);
    pkg::registerJoystickTypes(types);
    richtext::registerRichTextTypes(types);
    game::registerFlowTypes(types);
    game::registerGarageTypes(types);
    game::registerModesTypes(types);
    game::registerTrafficTypes(types);
    game::registerVehicleTypes(types);
    game::registerAdsTypes(types);
}

}  // namespace game
