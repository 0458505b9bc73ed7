#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "game/Registry.h"
#include "game/content/Models.h"
#include "packages/vehicle/VehicleTypes.h"

int main(int argc, char** argv) {
    eng::ApplicationSetup setup;
    setup.contentDir = DEVRIYE_CONTENT_DIR;
    setup.soundDir = DEVRIYE_SOUND_DIR;
    setup.registerTypes = game::registerGameTypes;
    setup.scenarioSteps = pkg::addVehicleScenarioSteps;
    setup.prepare = [](eng::Engine& engine) { game::registerModels(engine.meshes()); };
    return eng::runApplication(argc, argv, setup);
}
