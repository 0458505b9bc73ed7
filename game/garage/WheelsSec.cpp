/*
 * Shows one wheel set at a time, the default or one of 13, and clears the saved camber when a set
 * is picked. The handlers switch set objects on and off, shop_ deals with locks and purchases, and
 * WheelSet reacts to being switched on by putting its mesh on the rims.
 */
#include "game/garage/WheelsSec.h"

#include "engine/app/Engine.h"

namespace game {

const ShopRules WheelsSec::kRules{
    13, keys::kWheelN.data(), keys::kWheels,
    {3000, 3000, 3000, 5000, 5000, 5000, 10000, 10000, 10000, 10000, 15000, 15000, 30000}};

void WheelsSec::bind(eng::Binder<WheelsSec>& b) {
    bindShopCategoryFields(b);
    DEVRIYE_FIELD(b, wheelsDef);
    DEVRIYE_FIELD(b, wheels);
    b.fields("wheels", &WheelsSec::wheelsMore, 2);
    DEVRIYE_FIELD(b, WheelMenu);
    DEVRIYE_FIELD(b, DoYouWantWheel);
    b.fields("WheelLocked", &WheelsSec::WheelLocked);
    DEVRIYE_FIELD(b, slider1);
    DEVRIYE_FIELD(b, slider2);
    b.handlers("Wheel", 13, &WheelsSec::pickWheels);
    DEVRIYE_HANDLER(b, WheelNO);
    DEVRIYE_HANDLER(b, WheelBuyYES);
    DEVRIYE_HANDLER(b, WheelBuyNO);
    DEVRIYE_HANDLER(b, DisableAll);
}

void WheelsSec::onStart() {
    const eng::PrefStore& prefs = engine().prefs();
    const int chosen = keys::get(prefs, keys::kWheels);
    // A saved number that is neither 0 nor an item leaves the sets as the scene has them.
    if (chosen == 0) {
        DisableAll();
        setShown(wheelsDef, true);
    } else if (shop_.isItem(chosen)) {
        DisableAll();
        setShown(set(chosen), true);
    }
    shop_.hideOwnedLocks(prefs);
}

void WheelsSec::pickWheels(int k) {
    playSound(click);
    shop_.pick(engine().prefs(), k);
    DisableAll();
    setShown(set(k), true);
    resetCamber();
}

void WheelsSec::WheelNO() {
    playSound(click);
    DisableAll();
    setShown(wheelsDef, true);
    // Saved here directly, since the default set is not one of the shop's items.
    keys::set(engine().prefs(), keys::kWheels, 0);
    resetCamber();
}

void WheelsSec::WheelBuyYES() { shop_.answerYes(engine().prefs()); }

void WheelsSec::WheelBuyNO() {
    // The camber was already reset when the set was previewed.
    shop_.answerNo(engine().prefs());
    DisableAll();
    setShown(wheelsDef, true);
}

void WheelsSec::DisableAll() {
    setShown(wheelsDef, false);
    for (int k = 1; k <= kRules.itemCount; ++k) setShown(set(k), false);
}

void WheelsSec::resetCamber() {
    eng::PrefStore& prefs = engine().prefs();
    // Written directly so that the reset also holds where the sliders are missing.
    keys::set(prefs, keys::kCamberNew, 0.f);
    keys::set(prefs, keys::kCamberNew2, 0.f);
    // The sliders' listeners turn the tagged wheels back and save 0 again.
    if (slider1) slider1->setValue(0);
    if (slider2) slider2->setValue(0);
}

void WheelSet::bind(eng::Binder<WheelSet>& b) {
    DEVRIYE_FIELD(b, mesh).required();
    DEVRIYE_FIELD(b, rims).required();
}

void WheelSet::onEnable() {
    // Hiding a set does not take its mesh off, so the last set switched on decides what the rims
    // wear. Empty entries are skipped.
    for (eng::MeshRenderer* rim : rims)
        if (rim) rim->setMesh(mesh);
}

}  // namespace game
