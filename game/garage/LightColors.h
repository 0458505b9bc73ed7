#pragma once
// The light colour category of the shop: five colours for two lights of the light bar and their
// lens flares.
#include <array>

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderComponents.h"
#include "game/garage/ShopCategory.h"

namespace game {

class LightColors : public eng::Component {
public:
    static void bind(eng::Binder<LightColors>& b);
    static const ShopRules kRules;
    static const std::array<eng::Color, 5> kColors;  // items 1 ... 5

    eng::SoundSource* click = nullptr;
    eng::Light* Light1 = nullptr;
    eng::Light* Light2 = nullptr;
    eng::LensFlare* LensLight1 = nullptr;
    eng::LensFlare* LensLight2 = nullptr;
    eng::Object* SpoilerMenu = nullptr;
    eng::Object* DoYouWantSpoiler = nullptr;
    std::array<eng::Object*, 5> SpoilerLocked{};
    int bu2 = 0;
    int coinScore = 0;
    eng::Label* coinText = nullptr;
    eng::SoundSource* CashSound = nullptr;
    eng::SoundSource* Tick = nullptr;
    eng::Object* notEnough = nullptr;
    eng::SoundSource* notSound = nullptr;

    void onStart() override;
    void pickColor(int k);
    void LightColorsNO();
    void SpoilerBuyYES();
    void SpoilerBuyNO();
    void DisableAll();

private:
    void paint(eng::Color c);
    ShopCategory shop_{kRules, {{&SpoilerMenu, nullptr}, &DoYouWantSpoiler, SpoilerLocked.data(), &bu2},
                       {&coinScore, &coinText, &notEnough, &notSound, &CashSound}};
};

}  // namespace game
