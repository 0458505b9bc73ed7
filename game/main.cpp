#include "engine/platform/Application.h"
#include "game/Registry.h"

int main(int argc, char** argv) {
    eng::ApplicationSetup setup;
    setup.contentDir = DEVRIYE_CONTENT_DIR;
    setup.soundDir = DEVRIYE_SOUND_DIR;
    setup.registerTypes = game::registerGameTypes;
    return eng::runApplication(argc, argv, setup);
}
