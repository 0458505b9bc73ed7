#pragma once
// Scenario steps for the city's traffic:
//
//   traffic SECONDS                  plays that long, following every traffic car
//   expect traffic looping SECONDS   every car followed finished a loop of its route in the last
//                                    SECONDS of the play
//   expect traffic apart             no two cars' bodies overlapped during the play
//   expect car PATH FIELD VALUE      a field of the traffic car at PATH (as `expect field`)
//   expect removed PATH              no object at PATH any more
namespace eng {
class Engine;
class ScenarioRunner;
}  // namespace eng

namespace game {

void addTrafficScenarioSteps(eng::ScenarioRunner& runner, eng::Engine& engine);

}  // namespace game
