#include "game/ads/AdsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ads/AdsOwn.h"

namespace game {

void registerAdsTypes(eng::TypeRegistry& types) {
    types.add<AdsOwn>("AdsOwn");
}

}  // namespace game
