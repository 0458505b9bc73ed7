#pragma once
// Pictures of the studio's other games, painted in code when first drawn: "promo1" .. "promo10"
// in the engine's texture library, used by the promotion cards and the house advertisements.
namespace eng {
class TextureLibrary;
}

namespace game {

void registerPromoPictures(eng::TextureLibrary& textures);

}  // namespace game
