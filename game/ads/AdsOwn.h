#pragma once
// The cross-promotion card of the studio's other games: one of ten cards shows, chosen by the
// saved "AdsOwn", which moves on with every crash, checkpoint finish and NextAd.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

inline constexpr int kPromoCount = 10;

class AdsOwn : public eng::Component {
public:
    static void bind(eng::Binder<AdsOwn>& b);

    std::array<eng::Object*, kPromoCount> ads{};  // Ads1 .. Ads10
    // Link settings in content/links.json.
    std::array<std::string, kPromoCount> promoLinks{
        "promo.game1", "promo.game2", "promo.game3", "promo.game4", "promo.game5",
        "promo.game6", "promo.game7", "promo.game8", "promo.game9", "promo.game10"};
    std::string moreGamesLink = "promo.more";

    void onCreate() override { refresh(); }

    void NextAd();
    void AdsPromo(int n);  // AdsPromo1 .. AdsPromo10
    void AdsMoreGames();

private:
    void refresh();
};

}  // namespace game
