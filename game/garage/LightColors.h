#pragma once
// The light colour category of the shop: five colours for two lights of the light bar and their
// lens flares.
#include <array>

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderComponents.h"
#include "game/garage/ShopCategory.h"

namespace game {

class LightColors : public eng::Component, public ShopCategoryFields {
public:
    static void bind(eng::Binder<LightColors>& b);
    static const ShopRules kRules;
    static const std::array<eng::Color, 5> kColors;  // items 1 ... 5

    eng::Light* Light1 = nullptr;
    eng::Light* Light2 = nullptr;
    eng::LensFlare* LensLight1 = nullptr;
    eng::LensFlare* LensLight2 = nullptr;
    eng::Object* SpoilerMenu = nullptr;
    eng::Object* DoYouWantSpoiler = nullptr;
    std::array<eng::Object*, 5> SpoilerLocked{};

    void onStart() override;
    void pickColor(int k);
    void LightColorsNO();
    void SpoilerBuyYES();
    void SpoilerBuyNO();
    void DisableAll();

private:
    void paint(eng::Color c);
    ShopCategory shop_{kRules, &SpoilerMenu, &DoYouWantSpoiler, SpoilerLocked.data(), *this};
};

}  // namespace game
