/*
 * Pairs nine component classes with the strings a TypeRegistry is to know them by. The call only
 * fills the registry it is given, and here each string is spelled like its class.
 */
#include "game/garage/GarageExtrasTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/garage/CharacterSelect.h"
#include "game/garage/Drag.h"
#include "game/garage/Plate.h"

namespace game {

void registerGarageExtrasTypes(eng::TypeRegistry& types) {
    types.add<SaveField>("SaveField");
    types.add<SaveField2>("SaveField2");
    types.add<CharacterSelect>("CharacterSelect");
    types.add<CharacterSelect2>("CharacterSelect2");
    types.add<DragUI>("DragUI");
    types.add<DragNew>("DragNew");
    types.add<DragLimit>("DragLimit");
    types.add<GarageTarget>("GarageTarget");
    types.add<TurntableKnob>("TurntableKnob");
}

}  // namespace game
