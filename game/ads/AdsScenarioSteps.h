#pragma once
// Scenario checks of the advertising and promotion components:
//
//   expect promo N|none    card N of the scene's AdsOwn is the one set to show (even while the
//                          panel holding the cards is hidden), or no card is
namespace eng {
class Engine;
class ScenarioRunner;
}  // namespace eng

namespace game {

void addAdsScenarioSteps(eng::ScenarioRunner& runner, eng::Engine& engine);

}  // namespace game
