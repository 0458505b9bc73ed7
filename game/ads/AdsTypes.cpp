/*
 * Adds the advertising package's types first, then the game's own three components, each under the
 * same name as its class.
 */
#include "game/ads/AdsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ads/AdsOwn.h"
#include "game/ads/BannerAdsNew.h"
#include "game/ads/Reklam.h"
#include "packages/ads/AdViews.h"

namespace game {

void registerAdsTypes(eng::TypeRegistry& types) {
    pkg::registerAdTypes(types);
    types.add<AdsOwn>("AdsOwn");
    types.add<BannerAdsNew>("BannerAdsNew");
    types.add<Reklam>("Reklam");
}

}  // namespace game
