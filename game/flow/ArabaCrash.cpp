/*
 * Turns a collision with a building into the end of the run, ignoring contacts whose other object
 * lacks the kBina tag.
 */
#include "game/flow/ArabaCrash.h"

#include "engine/app/Engine.h"
#include "game/Tags.h"
#include "game/ads/AdsOwn.h"
#include "game/ads/BannerAdsNew.h"
#include "game/flow/Keys.h"
#include "packages/vehicle/CarController.h"

namespace game {

void ArabaCrash::bind(eng::Binder<ArabaCrash>& b) {
    DEVRIYE_FIELD(b, failMenu).required();
    DEVRIYE_FIELD(b, script).required();
    DEVRIYE_FIELD(b, car).required();
    DEVRIYE_FIELD(b, adsScript).required();
}

void ArabaCrash::onCollisionEnter(const eng::Contact& contact) {
    if (!contact.other->compareTag(tags::kBina)) return;
    // The banner view may be null, so it is checked before hiding.
    if (script->bannerView) script->bannerView->hide();
    adsScript->NextAd();
    failMenu->setActive(true);
    car->canControl = false;
    eng::PrefStore& prefs = engine().prefs();
    // Adds one to the stored value: 4 becomes 5.
    keys::set(prefs, keys::kAdsOwn, keys::get(prefs, keys::kAdsOwn) + 1);
}

}  // namespace game
