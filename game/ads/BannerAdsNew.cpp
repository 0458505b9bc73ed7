/*
 * Requests a banner when the component is created and lets scene events show, hide or destroy it
 * through one pointer, which is null again once the banner is destroyed.
 */
#include "game/ads/BannerAdsNew.h"

#include "engine/app/Engine.h"
#include "game/ads/AdUnits.h"

namespace game {

void BannerAdsNew::bind(eng::Binder<BannerAdsNew>& b) {
    DEVRIYE_FIELD(b, unitSetting);
    DEVRIYE_HANDLER(b, ShowAd);
    DEVRIYE_HANDLER(b, hideAd);
    DEVRIYE_HANDLER(b, DestroyAd);
}

void BannerAdsNew::RequestBanner() {
    bannerView = &pkg::BannerView::create(object(), subsystem<pkg::AdNetwork>(),
                                          adUnitSetting(engine().contentDir(), unitSetting), pkg::kStandardBanner);
    bannerView->loadAd(pkg::AdRequest{});
}

void BannerAdsNew::ShowAd() {
    // After DestroyAd() there is no banner, so a late event does nothing.
    if (bannerView) bannerView->show();
}

void BannerAdsNew::hideAd() {
    if (bannerView) bannerView->hide();
}

void BannerAdsNew::DestroyAd() {
    if (!bannerView) return;
    bannerView->destroy();
    bannerView = nullptr;
}

}  // namespace game
