/*
 * Creates the interstitial for the unit its setting names, starts loading it, and leaves showing
 * it to a scene event.
 */
#include "game/ads/Reklam.h"

#include "engine/app/Engine.h"
#include "game/ads/AdUnits.h"

namespace game {

void Reklam::bind(eng::Binder<Reklam>& b) {
    DEVRIYE_FIELD(b, unitSetting);
    DEVRIYE_HANDLER(b, showInterstitialAd);
}

void Reklam::RequestInterstitial() {
    interstitial = &pkg::InterstitialAd::create(object(), subsystem<pkg::AdNetwork>(),
                                                adUnitSetting(engine().contentDir(), unitSetting));
    interstitial->loadAd(pkg::AdRequest{});
}

void Reklam::showInterstitialAd() {
    // An event that comes before loading has finished is dropped, not kept for later.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

}  // namespace game
