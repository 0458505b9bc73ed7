#pragma once
// The full-screen advertisement of a scene: requested at set-up, shown when a scene event asks
// and it has loaded. One request per scene: a shown or failed one is not replaced.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "packages/ads/AdViews.h"

namespace game {

class Reklam : public eng::Component {
public:
    static void bind(eng::Binder<Reklam>& b);

    pkg::InterstitialAd* interstitial = nullptr;
    std::string unitSetting = "interstitial";  // in content/ads/units.json

    void onStart() override { RequestInterstitial(); }

    void RequestInterstitial();
    void showInterstitialAd();
};

}  // namespace game
