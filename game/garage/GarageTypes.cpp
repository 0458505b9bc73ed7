/*
 * Puts seventeen component types into the registry passed in, each under a string spelled like its
 * class. The function keeps no state of its own, so its whole effect is on that registry.
 */
#include "game/garage/GarageTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/garage/CharacterSelect.h"
#include "game/garage/Drag.h"
#include "game/garage/LightColors.h"
#include "game/garage/Plate.h"
#include "game/garage/RotateWithSlider.h"
#include "game/garage/Spoilers.h"
#include "game/garage/Stickers.h"
#include "game/garage/TorvikColor.h"
#include "game/garage/WheelsSec.h"

namespace game {

void registerGarageTypes(eng::TypeRegistry& types) {
    types.add<TorvikColor>("TorvikColor");
    types.add<Spoilers>("Spoilers");
    types.add<Stickers>("Stickers");
    types.add<WheelsSec>("WheelsSec");
    types.add<WheelSet>("WheelSet");
    types.add<LightColors>("LightColors");
    types.add<RotateWithSlider>("RotateWithSlider");
    // SavedCamber reads back the values RotateWithSlider stores, and both are declared in
    // RotateWithSlider.h, so one include serves the two.
    types.add<SavedCamber>("SavedCamber");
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
