#pragma once
// The game's advertising: the studio's house advertisements (content/ads/house.json) behind the
// advertising package, and the pictures they and the promotion cards show. Called once per engine
// before its first scene.
namespace eng {
class Engine;
}

namespace game {

void prepareAds(eng::Engine& engine);

}  // namespace game
