#pragma once
// The wheel category of the shop: the default set and 13 sets, and the two camber sliders that
// every choice of a set puts back to 0.
#include <array>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderComponents.h"
#include "game/garage/ShopCategory.h"

namespace game {

class WheelsSec : public eng::Component, public ShopCategoryFields {
public:
    static void bind(eng::Binder<WheelsSec>& b);
    static const ShopRules kRules;

    eng::Object* wheelsDef = nullptr;
    eng::Object* wheels = nullptr;
    std::array<eng::Object*, 12> wheelsMore{};  // wheels2 ... wheels13
    eng::Object* WheelMenu = nullptr;
    eng::Object* DoYouWantWheel = nullptr;
    std::array<eng::Object*, 13> WheelLocked{};
    eng::Slider* slider1 = nullptr;
    eng::Slider* slider2 = nullptr;

    void onStart() override;
    void pickWheels(int k);
    void WheelNO();
    void WheelBuyYES();
    void WheelBuyNO();
    void DisableAll();

private:
    eng::Object* set(int k) const { return k == 1 ? wheels : wheelsMore[static_cast<std::size_t>(k - 2)]; }
    void resetCamber();
    ShopCategory shop_{kRules, &WheelMenu, &DoYouWantWheel, WheelLocked.data(), *this};
};

// One wheel set: while its object is shown, the car's four rims wear its mesh. The rims stay the
// same objects whichever set is on, so camber and the wheels' spin carry over a change of set.
class WheelSet : public eng::Component {
public:
    static void bind(eng::Binder<WheelSet>& b);
    eng::MeshName mesh;
    std::vector<eng::MeshRenderer*> rims;
    void onEnable() override;
};

}  // namespace game
