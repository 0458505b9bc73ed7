#pragma once
// The pictures on the shop's item buttons: each spoiler, sticker and wheel set drawn by the
// game's renderer from its own model. Until a renderer has drawn them (and always when headless)
// the names hold a plain stand-in, so the scenes load either way.
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/render/TextureLibrary.h"

namespace game {

inline constexpr int kShopPictureSize = 128;

std::string spoilerPicture(int k);  // "shop_spoiler_1" ... 13
std::string stickerPicture(int k);  // "shop_sticker_1" ... 13
std::string wheelPicture(int k);    // "shop_wheel_0" (the default set) ... 13

void registerShopPictures(eng::TextureLibrary& textures);

// Draws the pictures, once in the game's run, when the scene that shows them is set up.
class ShopPictures : public eng::Component {
public:
    static void bind(eng::Binder<ShopPictures>&) {}
    void onStart() override;
};

}  // namespace game
