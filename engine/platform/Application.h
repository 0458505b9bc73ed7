#pragma once
// Starts the engine from the command line: the saved state, the content, then a window (or
// none), and runs frames or a scenario until the game quits.
#include <functional>
#include <string>

#include "engine/platform/Presenter.h"

namespace eng {

class Engine;
class ScenarioRunner;
class TypeRegistry;

struct ApplicationSetup {
    std::string title = "Devriye";
    std::string contentDir;  // scenes/, prefabs/, assets/, settings.json
    std::string soundDir;    // generated .wav files; may be empty
    std::function<void(TypeRegistry&)> registerTypes;
    std::function<void(Engine&)> prepare;  // after the engine exists, before the first scene
    std::function<void(ScenarioRunner&, Engine&)> scenarioSteps;  // adds steps before a scenario plays
    PresenterFactory openWindow = nullptr;  // createPresenter or loadPresenter; none: headless only
};

int runApplication(int argc, char** argv, const ApplicationSetup& setup);

}  // namespace eng
