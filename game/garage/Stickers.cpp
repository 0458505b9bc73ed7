/*
 * Puts one of 13 decals on the car and leaves locks and the purchase question to shop_. onStart
 * shows the saved decal, pickSticker previews one and passes it to shop_, and the two answer
 * handlers finish that choice. A decal is shown only after DisableAll has hidden the whole set, so
 * one choice never sits on top of another.
 */
#include "game/garage/Stickers.h"

#include "engine/app/Engine.h"
#include "game/flow/Scenes.h"

namespace game {

const ShopRules Stickers::kRules{
    13, keys::kStickerN.data(), keys::kStickers,
    {3000, 3000, 3000, 3000, 3000, 3000, 5000, 5000, 5000, 5000, 7000, 7000, 7000}};

void Stickers::bind(eng::Binder<Stickers>& b) {
    bindShopCategoryFields(b);
    DEVRIYE_FIELD(b, wheelsDef);
    DEVRIYE_FIELD(b, wheels);
    b.fields("wheels", &Stickers::wheelsMore, 2);
    DEVRIYE_FIELD(b, WheelMenu);
    DEVRIYE_FIELD(b, DoYouWantWheel);
    b.fields("WheelLocked", &Stickers::WheelLocked);
    b.handlers("Wheel", 13, &Stickers::pickSticker);
    DEVRIYE_HANDLER(b, StickerNO);
    DEVRIYE_HANDLER(b, WheelBuyYES);
    DEVRIYE_HANDLER(b, WheelBuyNO);
    DEVRIYE_HANDLER(b, DisableAll);
}

// k must be 1 to 13: items 1 and 2 have their own fields, and 3 to 13 map to wheelsMore[0] to
// wheelsMore[10]. A saved 0 means no sticker and must not get here.
eng::Object* Stickers::item(int k) const {
    if (k == 1) return wheelsDef;
    if (k == 2) return wheels;
    return wheelsMore[static_cast<std::size_t>(k - 3)];
}

void Stickers::onStart() {
    eng::PrefStore& prefs = engine().prefs();
    const int chosen = keys::get(prefs, keys::kStickers);
    // A saved number that is neither 0 nor an item leaves the decals as the scene has them.
    if (chosen == 0 || shop_.isItem(chosen)) DisableAll();
    if (shop_.isItem(chosen)) setShown(item(chosen), true);
    if (engine().sceneName() == kMenuScene) shop_.hideOwnedLocks(prefs);
}

void Stickers::pickSticker(int k) {
    playSound(click);
    DisableAll();
    setShown(item(k), true);
    shop_.pick(engine().prefs(), k);
}

void Stickers::StickerNO() {
    // Saves nothing: the saved sticker is back at the next set-up.
    playSound(click);
    DisableAll();
}

void Stickers::WheelBuyYES() { shop_.answerYes(engine().prefs()); }

void Stickers::WheelBuyNO() {
    shop_.answerNo(engine().prefs());
    DisableAll();
}

void Stickers::DisableAll() {
    for (int k = 1; k <= kRules.itemCount; ++k) setShown(item(k), false);
}

}  // namespace game
