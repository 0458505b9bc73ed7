#pragma once
// Scenario checks for what the shop puts on the car:
//
//   expect material NAME R G B A    the main colour of a shared material (paint, glass)
//   expect light PATH R G B A       the colour of the Light and LensFlare at PATH
//   expect mesh PATH NAME           the mesh the MeshRenderer at PATH draws
//   expect roll PATH DEGREES        the turn of PATH about its own forward axis (camber)
namespace eng {
class Engine;
class ScenarioRunner;
}  // namespace eng

namespace game {

void addGarageScenarioSteps(eng::ScenarioRunner& runner, eng::Engine& engine);

}  // namespace game
