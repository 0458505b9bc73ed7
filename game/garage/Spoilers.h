#pragma once
// The spoiler category of the shop: 13 spoilers on the car's boot lid.
#include <array>

#include "engine/core/TypeRegistry.h"
#include "game/garage/Plate.h"
#include "game/garage/ShopCategory.h"

namespace game {

class Spoilers : public eng::Component {
public:
    static void bind(eng::Binder<Spoilers>& b);
    static const ShopRules kRules;

    eng::SoundSource* click = nullptr;
    std::array<eng::Object*, 13> spoiler{};
    eng::Object* SpoilerMenu = nullptr;
    eng::Object* DoYouWantSpoiler = nullptr;
    std::array<eng::Object*, 13> SpoilerLocked{};
    int bu2 = 0;
    int coinScore = 0;
    eng::Label* coinText = nullptr;
    eng::SoundSource* CashSound = nullptr;
    eng::SoundSource* Tick = nullptr;
    eng::Object* notEnough = nullptr;
    eng::SoundSource* notSound = nullptr;
    SaveField* saveScript = nullptr;

    void onStart() override;
    void pickSpoiler(int k);
    void SpoilerNO();
    void SpoilerBuyYES();
    void SpoilerBuyNO();
    void DisableAll();
    void PlakaDegis();

private:
    ShopCategory shop_{kRules, {{&SpoilerMenu, nullptr}, &DoYouWantSpoiler, SpoilerLocked.data(), &bu2},
                       {&coinScore, &coinText, &notEnough, &notSound, &CashSound}};
};

}  // namespace game
