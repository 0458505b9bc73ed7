#pragma once
// The sticker category of the shop: 13 decals on the car's body. Its item fields carry the names
// the scene gives them (wheelsDef, wheels, wheels2 ... wheels12 for items 1 ... 13).
#include <array>

#include "engine/core/TypeRegistry.h"
#include "game/garage/ShopCategory.h"

namespace game {

class Stickers : public eng::Component, public ShopCategoryFields {
public:
    static void bind(eng::Binder<Stickers>& b);
    static const ShopRules kRules;

    eng::Object* wheelsDef = nullptr;
    eng::Object* wheels = nullptr;
    std::array<eng::Object*, 11> wheelsMore{};  // wheels2 ... wheels12
    eng::Object* WheelMenu = nullptr;
    eng::Object* DoYouWantWheel = nullptr;
    std::array<eng::Object*, 13> WheelLocked{};

    void onStart() override;
    void pickSticker(int k);
    void StickerNO();
    void WheelBuyYES();
    void WheelBuyNO();
    void DisableAll();

private:
    eng::Object* item(int k) const;
    ShopCategory shop_{kRules, &WheelMenu, &DoYouWantWheel, WheelLocked.data(), *this};
};

}  // namespace game
