/*
 * Gathers the game's set-up into two calls: one fills a type registry with component types, the
 * other fills an engine's mesh, texture and asset libraries and sets up its advertising. Neither
 * does work of its own, so a new group of types or pictures needs its call added here.
 */
#include "game/Registry.h"

#include "engine/app/Engine.h"
#include "game/ads/AdsTypes.h"
#include "game/ads/HouseAds.h"
#include "game/content/Models.h"
#include "game/content/Surfaces.h"
#include "game/garage/ShopPictures.h"
#include "game/vehicle/HudIcons.h"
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
    // The game:: prefix tells this list from the vehicle package's function of the same name,
    // called first above.
    game::registerVehicleTypes(types);
    game::registerAdsTypes(types);
}

void prepareGame(eng::Engine& engine) {
    registerModels(engine.meshes());
    registerOutfits(engine.textures(), engine.assets());
    registerSurfaces(engine.textures());
    // Besides registering pictures, this gives the engine the ad network that the banner and
    // interstitial components use.
    prepareAds(engine);
    registerShopPictures(engine);
    registerHudIcons(engine.textures());
}

}  // namespace game
