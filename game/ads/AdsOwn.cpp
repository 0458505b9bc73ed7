/*
 * Shows the promotion card that a saved counter picks and opens the links behind the cards; NextAd
 * moves the counter and leaves wrapping to refresh().
 */
#include "game/ads/AdsOwn.h"

#include "engine/app/Engine.h"
#include "game/flow/Keys.h"
#include "game/flow/Links.h"

namespace game {

void AdsOwn::bind(eng::Binder<AdsOwn>& b) {
    // refresh() uses these cards without a null test, so each one must be set.
    b.fields("Ads", &AdsOwn::ads).required();
    b.fields("promoLink", &AdsOwn::promoLinks);
    DEVRIYE_FIELD(b, moreGamesLink);
    b.handlers("AdsPromo", kPromoCount, &AdsOwn::AdsPromo);
    DEVRIYE_HANDLER(b, AdsMoreGames);
    DEVRIYE_HANDLER(b, NextAd);
}

void AdsOwn::refresh() {
    for (eng::Object* card : ads) card->setActive(false);
    const int value = keys::get(engine().prefs(), keys::kAdsOwn);
    if (value < 0) return;  // the player's rotation is left as it is, and no card shows
    // Past the last card the rotation starts again: 9 shows the tenth card, while 10 is stored
    // back as 0 and shows the first.
    if (value >= kPromoCount) {
        keys::set(engine().prefs(), keys::kAdsOwn, 0);
        ads[0]->setActive(true);
        return;
    }
    ads[static_cast<std::size_t>(value)]->setActive(true);
}

void AdsOwn::NextAd() {
    keys::set(engine().prefs(), keys::kAdsOwn, keys::get(engine().prefs(), keys::kAdsOwn) + 1);
    refresh();
}

void AdsOwn::AdsPromo(int n) {
    // Handlers count from 1 and the array from 0: AdsPromo3 opens promoLinks[2].
    openLinkSetting(engine(), promoLinks[static_cast<std::size_t>(n - 1)]);
}

void AdsOwn::AdsMoreGames() {
    openLinkSetting(engine(), moreGamesLink);
}

}  // namespace game
