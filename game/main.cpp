#include "engine/app/Engine.h"
#include "engine/platform/Application.h"
#include "game/Registry.h"
#include "game/ads/AdsScenarioSteps.h"
#include "game/ads/HouseAds.h"
#include "game/content/Models.h"
#include "game/content/Surfaces.h"
#include "game/garage/GarageScenarioSteps.h"
#include "game/garage/ShopPictures.h"
#include "game/traffic/TrafficScenarioSteps.h"
#include "game/vehicle/HudIcons.h"
#include "packages/vehicle/VehicleTypes.h"

int main(int argc, char** argv) {
    eng::ApplicationSetup setup;
    setup.contentDir = DEVRIYE_CONTENT_DIR;
    setup.soundDir = DEVRIYE_SOUND_DIR;
    setup.registerTypes = game::registerGameTypes;
    setup.scenarioSteps = [](eng::ScenarioRunner& runner, eng::Engine& engine) {
        pkg::addVehicleScenarioSteps(runner, engine);
        game::addTrafficScenarioSteps(runner, engine);
        game::addAdsScenarioSteps(runner, engine);
        game::addGarageScenarioSteps(runner, engine);
    };
    setup.prepare = [](eng::Engine& engine) {
        game::registerModels(engine.meshes());
        game::registerSurfaces(engine.textures());
        game::prepareAds(engine);
        game::registerShopPictures(engine.textures());
        game::registerHudIcons(engine.textures());
    };
    return eng::runApplication(argc, argv, setup);
}
