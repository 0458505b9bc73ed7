/*
 * Starts the game: it fills in an ApplicationSetup with folders, type registration, scenario steps
 * and hooks, then passes it to eng::runApplication, whose result becomes the exit code.
 */
#include "engine/app/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Presenter.h"
#include "game/Registry.h"
#include "game/ads/AdsScenarioSteps.h"
#include "game/garage/GarageScenarioSteps.h"
#include "game/traffic/TrafficScenarioSteps.h"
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
    setup.prepare = game::prepareGame;
#ifdef __EMSCRIPTEN__
    // Browser builds and the others open the window through different functions; both must fit
    // openWindow.
    setup.openWindow = eng::createPresenter;
#else
    setup.openWindow = eng::loadPresenter;
#endif
    return eng::runApplication(argc, argv, setup);
}
