#pragma once
// Ends the run when the player's car hits a building: the crash panel shows, the car no longer
// answers the player, and the promotion card moves on twice (once shown now, once for the next
// scene).
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace pkg {
class CarController;
}

namespace game {

class AdsOwn;
class BannerAdsNew;

class ArabaCrash : public eng::Component {
public:
    static void bind(eng::Binder<ArabaCrash>& b);

    eng::Object* failMenu = nullptr;
    BannerAdsNew* script = nullptr;
    pkg::CarController* car = nullptr;
    AdsOwn* adsScript = nullptr;

    void onCollisionEnter(const eng::Contact& contact) override;
};

}  // namespace game
