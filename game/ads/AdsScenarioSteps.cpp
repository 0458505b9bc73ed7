/*
 * Adds the promotion check to a scenario runner: the cards' own active flags become a text, which
 * is compared with the step's first argument, and a mismatch or a scene without AdsOwn ends in a
 * ScenarioFailure.
 */
#include "game/ads/AdsScenarioSteps.h"

#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scenario/ScenarioRunner.h"
#include "game/ads/AdsOwn.h"

namespace game {

namespace {

using Args = eng::ScenarioRunner::Args;

// "1" .. "10" for the cards set to show, "none" when none is.
std::string cardsShown(const AdsOwn& promo) {
    std::string shown;
    for (int n = 1; n <= kPromoCount; ++n) {
        if (!promo.ads[std::size_t(n - 1)]->activeSelf()) continue;
        if (!shown.empty()) shown += ",";
        // Two active cards give "1,3", so a step expecting 1 fails instead of passing on the first
        // match.
        shown += std::to_string(n);
    }
    return shown.empty() ? "none" : shown;
}

void expectPromo(eng::Engine& engine, const Args& args) {
    if (args.empty()) throw eng::ScenarioFailure("'expect promo' needs a card number or none");
    const AdsOwn* promo = engine.scene() ? engine.scene()->findComponent<AdsOwn>() : nullptr;
    if (!promo) throw eng::ScenarioFailure("no AdsOwn in the scene");
    const std::string actual = cardsShown(*promo);
    if (actual != args[0]) throw eng::ScenarioFailure("promotion card shown", args[0], actual);
}

}  // namespace

void addAdsScenarioSteps(eng::ScenarioRunner& runner, eng::Engine& engine) {
    // The step keeps a reference to the engine, which must outlive the runner's use of it.
    runner.addExpectation("promo", [&engine](const Args& args) { expectPromo(engine, args); });
}

}  // namespace game
