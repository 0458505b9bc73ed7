#pragma once
// The banner advertisement at the top of the gameplay screen, requested once per scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "packages/ads/AdViews.h"

namespace game {

class BannerAdsNew : public eng::Component {
public:
    static void bind(eng::Binder<BannerAdsNew>& b);

    pkg::BannerView* bannerView = nullptr;
    std::string unitSetting = "banner";  // in content/ads/units.json

    void onCreate() override { RequestBanner(); }

    void RequestBanner();
    void ShowAd();
    void hideAd();
    void DestroyAd();
};

}  // namespace game
