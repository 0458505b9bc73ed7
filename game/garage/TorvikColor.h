/*
 * Ties two shop categories and one camera rig to the fields a scene fills in. The scene's buttons
 * call the handlers, which change materials, saved choices and the movement flags, and update acts
 * on the flags each frame. paint_ and tint_ have their own menus and locks but share one set of
 * coin fields.
 */
#pragma once
// Paint and window tint, two shop categories on the car's body and glass materials, and the
// garage camera that travels to each category's view.
#include <array>

#include "engine/anim/Animation.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Assets.h"
#include "game/garage/ShopCategory.h"

namespace game {

class TorvikColor : public eng::Component {
public:
    static void bind(eng::Binder<TorvikColor>& b);
    static const ShopRules kPaintRules, kTintRules;
    // Items 0 ... 13. White is picked darker than it is restored.
    static const std::array<eng::Color, 14> kPaintPicked, kPaintRestored, kTints;

    // While true, update moves the camera towards git and turns it to burayaBak.
    bool hareket = false;
    // While true, update moves burayaBak towards burayaBakDef.
    bool targetHareket = false;
    eng::SoundSource* click = nullptr;
    eng::Material* araba = nullptr;
    eng::Material* Cam = nullptr;
    // Direction of the sway: false heads for targetNew, true for targetNew2.
    bool ok = false;
    // True switches the sway off; view sets it for each menu.
    bool genelOk = false;
    eng::Object* targetNew = nullptr;
    eng::Object* targetNew2 = nullptr;
    eng::Object* camera = nullptr;
    eng::Object* git = nullptr;
    eng::Object* burayaBak = nullptr;
    eng::Object* burayaBakDef = nullptr;
    eng::Animation* windowAnim = nullptr;
    eng::Animation* colorAnim = nullptr;
    eng::Animation* spoilerAnim = nullptr;
    eng::Animation* wheelAnim = nullptr;
    eng::SoundSource* click2 = nullptr;
    eng::SoundSource* CashSound = nullptr;
    eng::Animation* carAnimator = nullptr;
    eng::Object* WindowMenu = nullptr;
    eng::Object* DoYouWantWindow = nullptr;
    std::array<eng::Object*, 13> WindowLocked{};
    int bu2 = 0;
    eng::Object* notEnough = nullptr;
    eng::SoundSource* notSound = nullptr;
    int coinScore = 0;
    eng::Label* coinText = nullptr;
    eng::Object* ColorsMenu = nullptr;
    eng::Object* ColorsMenu2 = nullptr;
    eng::Object* DoYouWant = nullptr;
    std::array<eng::Object*, 13> ColorLocked{};
    int bu = 0;

    void onStart() override { setUp(); }
    void update() override;

    void paintButton(int k);
    // The named colours are items 0 to 6; bind maps the numbered buttons to 7 to 13.
    void RenkDegisRed() { paintButton(0); }
    void RenkDegisBlack() { paintButton(1); }
    void RenkDegisWhite() { paintButton(2); }
    void RenkDegisBlue() { paintButton(3); }
    void RenkDegisGreen() { paintButton(4); }
    void RenkDegisYellow() { paintButton(5); }
    void RenkDegisPurple() { paintButton(6); }
    void BuyYES();
    void BuyNO();
    // k is the number in the button's name, not the item: 2 means item 1.
    void tintButton(int k);
    void CamDegis() { tintButton(0); }
    void WindowBuyYES();
    void WindowBuyNO();

    void GarageHareket();
    void BackDon();
    void AnimLightColor();
    void AnimBackDetail();
    void AnimCamber();
    void AnimStickers();
    void AnimWindow();
    void AnimColors();
    void AnimSpoilers();
    void AnimWheels();
    void AnimPlate();

private:
    void setUp();
    void paint(const eng::Color& c);
    void tint(const eng::Color& c);
    // Places the travel and look points, starts both travels and plays the menu animation.
    void view(eng::Vec3 gitAt, eng::Vec3 lookAt, eng::Animation* anim, bool holdsCamera);
    void stopCar();

    // Gives the addresses of the fields, not their values: paint_ and tint_ are built while the
    // links are still null, before the scene's values are filled in.
    ShopWallet wallet() { return {&coinScore, &coinText, &notEnough, &notSound, &CashSound}; }
    ShopCategory paint_{kPaintRules, {{&ColorsMenu, &ColorsMenu2}, &DoYouWant, ColorLocked.data(), &bu}, wallet()};
    ShopCategory tint_{kTintRules, {{&WindowMenu, nullptr}, &DoYouWantWindow, WindowLocked.data(), &bu2}, wallet()};
};

}  // namespace game
