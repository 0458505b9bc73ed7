#pragma once
// The pictures on the shop's item buttons: each spoiler, sticker and wheel set drawn by the
// game's renderer from its own model the first time the button is drawn, once in the game's run.
// Without a renderer that can draw it, a picture is a plain stand-in.
#include <string>

namespace eng {
class Engine;
}

namespace game {

inline constexpr int kShopPictureSize = 128;

std::string spoilerPicture(int k);  // "shop_spoiler_1" ... 13
std::string stickerPicture(int k);  // "shop_sticker_1" ... 13
std::string wheelPicture(int k);    // "shop_wheel_0" (the default set) ... 13

void registerShopPictures(eng::Engine& engine);

}  // namespace game
