/*
 * Shows one spoiler at a time on the car and sells them through the shared ShopCategory. A press
 * previews the spoiler before ownership is checked, so the car can wear one that is not yet bought
 * while the question is open.
 */
#include "game/garage/Spoilers.h"

#include "engine/app/Engine.h"
#include "game/flow/Scenes.h"

namespace game {

// Prices follow item order, so item 7 is at index 6 and costs 10000.
const ShopRules Spoilers::kRules{
    13, keys::kSpoilerN.data(), keys::kSpoiler,
    {3000, 3000, 3000, 5000, 5000, 5000, 10000, 10000, 10000, 10000, 15000, 15000, 15000}};

void Spoilers::bind(eng::Binder<Spoilers>& b) {
    bindShopCategoryFields(b);
    b.fields("spoiler", &Spoilers::spoiler);
    DEVRIYE_FIELD(b, SpoilerMenu);
    DEVRIYE_FIELD(b, DoYouWantSpoiler);
    b.fields("SpoilerLocked", &Spoilers::SpoilerLocked);
    DEVRIYE_FIELD(b, saveScript);
    b.handlers("Spoiler", 13, &Spoilers::pickSpoiler);
    DEVRIYE_HANDLER(b, SpoilerNO);
    DEVRIYE_HANDLER(b, SpoilerBuyYES);
    DEVRIYE_HANDLER(b, SpoilerBuyNO);
    DEVRIYE_HANDLER(b, DisableAll);
    DEVRIYE_HANDLER(b, PlakaDegis);
}

void Spoilers::onStart() {
    eng::PrefStore& prefs = engine().prefs();
    // The spoilers start hidden in the scene, so the saved one is only shown.
    const int chosen = keys::get(prefs, keys::kSpoiler);
    // Choice 0 means no spoiler; isItem keeps it, and anything above 13, away from the array.
    if (shop_.isItem(chosen)) setShown(spoiler[chosen - 1], true);
    if (engine().sceneName() == kMenuScene) shop_.hideOwnedLocks(prefs);
}

void Spoilers::pickSpoiler(int k) {
    playSound(click);
    // Hiding all of them first keeps two spoilers from showing at once. The index is used before
    // pick checks it, so k must be 1 to 13.
    DisableAll();
    setShown(spoiler[k - 1], true);
    shop_.pick(engine().prefs(), k);
}

void Spoilers::SpoilerNO() {
    playSound(click);
    keys::set(engine().prefs(), keys::kSpoiler, 0);
    DisableAll();
}

void Spoilers::SpoilerBuyYES() { shop_.answerYes(engine().prefs()); }

void Spoilers::SpoilerBuyNO() {
    shop_.answerNo(engine().prefs());
    DisableAll();
}

void Spoilers::DisableAll() {
    for (eng::Object* s : spoiler) setShown(s, false);
}

// The plate shares this category's coin label and not-enough panel.
void Spoilers::PlakaDegis() {
    // The values follow the field order of PlatePayment. coinScore goes by address so that the new
    // balance is written back here.
    plakaDegis(engine().prefs(), {saveScript, click, notEnough, notSound, &coinScore, coinText});
}

}  // namespace game
