/*
 * Declares the component that holds the spoiler objects, their locks and the plate's SaveField,
 * with item k at index k - 1 in both arrays.
 */
#pragma once
// The spoiler category of the shop: 13 spoilers on the car's boot lid.
#include <array>

#include "engine/core/TypeRegistry.h"
#include "game/garage/Plate.h"
#include "game/garage/ShopCategory.h"

namespace game {

class Spoilers : public eng::Component, public ShopCategoryFields {
public:
    static void bind(eng::Binder<Spoilers>& b);
    static const ShopRules kRules;

    std::array<eng::Object*, 13> spoiler{};
    eng::Object* SpoilerMenu = nullptr;
    eng::Object* DoYouWantSpoiler = nullptr;
    std::array<eng::Object*, 13> SpoilerLocked{};
    SaveField* saveScript = nullptr;

    void onStart() override;
    void pickSpoiler(int k);
    void SpoilerNO();
    void SpoilerBuyYES();
    void SpoilerBuyNO();
    void DisableAll();
    void PlakaDegis();

private:
    // Keeps the addresses of fields in this same object, so a copied component would still point
    // at the original's.
    ShopCategory shop_{kRules, &SpoilerMenu, &DoYouWantSpoiler, SpoilerLocked.data(), *this};
};

}  // namespace game
