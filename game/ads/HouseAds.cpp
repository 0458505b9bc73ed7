#include "game/ads/HouseAds.h"

#include "engine/app/Engine.h"
#include "game/ads/PromoPictures.h"
#include "packages/ads/HouseAdNetwork.h"

namespace game {

void prepareAds(eng::Engine& engine) {
    registerPromoPictures(engine.textures());
    // One network for the application, as a mobile network's SDK is.
    static pkg::HouseAdNetwork network(pkg::readHouseAdSettings(engine.contentDir() + "/ads/house.json"));
    engine.services().provide<pkg::AdNetwork>(network);
}

}  // namespace game
