#include "game/garage/GarageTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/garage/LightColors.h"
#include "game/garage/RotateWithSlider.h"
#include "game/garage/ShopPictures.h"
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
    types.add<SavedCamber>("SavedCamber");
    types.add<ShopPictures>("ShopPictures");
}

}  // namespace game
