/*
 * Previews, sells and restores the colour of two lights and their flares. A press paints the
 * colour first and then hands the item to the shared ShopCategory, which either saves the choice
 * or asks about buying. The saved choice is 0 for none or 1 to 5 for an item, and onStart turns it
 * back into a colour.
 */
#include "game/garage/LightColors.h"

#include "engine/app/Engine.h"
#include "game/flow/Scenes.h"

namespace game {

const ShopRules LightColors::kRules{5, keys::kLightColorsN.data(), keys::kLightColors,
                                    {10000, 10000, 10000, 10000, 10000}};

// Item k is at index k - 1, so item 3 is the yellow at index 2. Index 0 is also the look
// DisableAll falls back to.
const std::array<eng::Color, 5> LightColors::kColors{{
    {1, 1, 1, 1},
    {1, 0, 0, 1},
    {1, 235.f / 255.f, 4.f / 255.f, 1},
    {0, 0, 1, 1},
    {0, 1, 0, 1},
}};

void LightColors::bind(eng::Binder<LightColors>& b) {
    bindShopCategoryFields(b);
    DEVRIYE_FIELD(b, Light1);
    DEVRIYE_FIELD(b, Light2);
    DEVRIYE_FIELD(b, LensLight1);
    DEVRIYE_FIELD(b, LensLight2);
    DEVRIYE_FIELD(b, SpoilerMenu);
    DEVRIYE_FIELD(b, DoYouWantSpoiler);
    b.fields("SpoilerLocked", &LightColors::SpoilerLocked);
    b.handlers("Spoiler", 5, &LightColors::pickColor);
    DEVRIYE_HANDLER(b, LightColorsNO);
    DEVRIYE_HANDLER(b, SpoilerBuyYES);
    DEVRIYE_HANDLER(b, SpoilerBuyNO);
    DEVRIYE_HANDLER(b, DisableAll);
}

void LightColors::onStart() {
    const eng::PrefStore& prefs = engine().prefs();
    // White (1) is restored by leaving the lights as the scene has them.
    const int chosen = keys::get(prefs, keys::kLightColors);
    if (chosen == 0) DisableAll();
    else if (chosen >= 2 && chosen <= kRules.itemCount) paint(kColors[static_cast<std::size_t>(chosen - 1)]);
    if (engine().sceneName() == kMenuScene) shop_.hideOwnedLocks(prefs);
}

// The colour is looked up before the shop checks the item, so k must already be 1 to 5; bind
// registers five handlers to match.
void LightColors::pickColor(int k) {
    playSound(click);
    DisableAll();
    paint(kColors[static_cast<std::size_t>(k - 1)]);
    shop_.pick(engine().prefs(), k);
}

void LightColors::LightColorsNO() {
    playSound(click);
    keys::set(engine().prefs(), keys::kLightColors, 0);
    DisableAll();
}

void LightColors::SpoilerBuyYES() { shop_.answerYes(engine().prefs()); }

void LightColors::SpoilerBuyNO() {
    shop_.answerNo(engine().prefs());
    // The no answer has saved choice 0 by now; painting white makes the lights agree with it.
    DisableAll();
}

void LightColors::DisableAll() {
    paint(kColors[0]);
}

void LightColors::paint(eng::Color c) {
    // A light or flare the scene leaves unset is skipped.
    for (eng::Light* l : {Light1, Light2})
        if (l) l->color = c;
    for (eng::LensFlare* f : {LensLight1, LensLight2})
        if (f) f->color = c;
}

}  // namespace game
