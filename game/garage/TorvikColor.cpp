/*
 * Colours the car's body and glass from saved or tapped choices, and moves the garage camera. A
 * colour button changes the material at once as a preview and hands the item to paint_ or tint_;
 * setUp reads both saved choices back and also serves as the undo when coins run short. The Anim
 * handlers only place target points and set flags through view; the motion itself happens in
 * update, a fraction per frame.
 */
#include "game/garage/TorvikColor.h"

#include "engine/app/Engine.h"

namespace game {

namespace {

// The share of the remaining distance covered in one frame. At 60 frames a second, 0.02 leaves
// about 30% of the way after one second (0.98 to the power 60), while 0.002 leaves about 89%.
constexpr float kSwayFraction = 0.002f;
constexpr float kTravelFraction = 0.02f;

void playAnim(eng::Animation* anim) {
    if (anim) anim->play();
}

}  // namespace

const ShopRules TorvikColor::kPaintRules{
    13, keys::kColorN.data(), keys::kArabaRenk,
    {5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000}};
const ShopRules TorvikColor::kTintRules{
    13, keys::kWindowN.data(), keys::kArabaCam,
    {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000}};

// Index 0 is the default paint, outside the shop's 13 items, so item k is entry k with no shift.
const std::array<eng::Color, 14> TorvikColor::kPaintPicked{{
    {0.6f, 0, 0, 1}, {0, 0, 0, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.1f, 0.3f, 0.6f, 1}, {0.03f, 0.5f, 0.05f, 1},
    {0.65f, 0.6f, 0.03f, 1}, {0.65f, 0, 0.7f, 1}, {0.05f, 0.55f, 0.65f, 1}, {0.35f, 0.1f, 0.9f, 1},
    {0.7f, 0.35f, 0, 1}, {0.28f, 0.12f, 0, 1}, {0.2f, 0.3f, 0.4f, 1}, {0.2f, 0.3f, 0.02f, 1}, {0.4f, 0.4f, 0.4f, 1},
}};
// Defined after kPaintPicked because it copies it, and objects in one file are initialised from
// top to bottom. Only entry 2 differs: 0.7 when picked, 0.9 when restored.
const std::array<eng::Color, 14> TorvikColor::kPaintRestored = [] {
    std::array<eng::Color, 14> c = kPaintPicked;
    c[2] = {0.9f, 0.9f, 0.9f, 1};
    return c;
}();
const std::array<eng::Color, 14> TorvikColor::kTints{{
    {0, 0, 0, 0.2f}, {0, 0, 0, 0.4f}, {0, 0, 0, 0.65f}, {0, 0, 0, 0.9f}, {1, 1, 0, 0.2f}, {1, 0, 0, 0.2f},
    {0, 0.9f, 1, 0.2f}, {0, 1, 0.2f, 0.2f}, {0, 1, 0.2f, 0.7f}, {1, 1, 1, 0.2f}, {1, 1, 1, 0.7f},
    {0.95f, 0.6f, 0, 0.2f}, {0, 0.25f, 0.95f, 0.2f}, {0, 0.25f, 0.95f, 0.7f},
}};

void TorvikColor::bind(eng::Binder<TorvikColor>& b) {
    DEVRIYE_FIELD(b, hareket);
    DEVRIYE_FIELD(b, targetHareket);
    DEVRIYE_FIELD(b, click);
    // paint and tint use these two materials without a null check, so they are required; the
    // garage camera's links may be absent.
    DEVRIYE_FIELD(b, araba).required();
    DEVRIYE_FIELD(b, Cam).required();
    DEVRIYE_FIELD(b, ok);
    DEVRIYE_FIELD(b, genelOk);
    DEVRIYE_FIELD(b, targetNew);
    DEVRIYE_FIELD(b, targetNew2);
    DEVRIYE_FIELD(b, camera);
    DEVRIYE_FIELD(b, git);
    DEVRIYE_FIELD(b, burayaBak);
    DEVRIYE_FIELD(b, burayaBakDef);
    DEVRIYE_FIELD(b, windowAnim);
    DEVRIYE_FIELD(b, colorAnim);
    DEVRIYE_FIELD(b, spoilerAnim);
    DEVRIYE_FIELD(b, wheelAnim);
    DEVRIYE_FIELD(b, click2);
    DEVRIYE_FIELD(b, CashSound);
    DEVRIYE_FIELD(b, carAnimator);
    DEVRIYE_FIELD(b, WindowMenu);
    DEVRIYE_FIELD(b, DoYouWantWindow);
    b.fields("WindowLocked", &TorvikColor::WindowLocked);
    DEVRIYE_FIELD(b, bu2);
    DEVRIYE_FIELD(b, notEnough);
    DEVRIYE_FIELD(b, notSound);
    DEVRIYE_FIELD(b, coinScore);
    DEVRIYE_FIELD(b, coinText);
    DEVRIYE_FIELD(b, ColorsMenu);
    DEVRIYE_FIELD(b, ColorsMenu2);
    DEVRIYE_FIELD(b, DoYouWant);
    b.fields("ColorLocked", &TorvikColor::ColorLocked);
    DEVRIYE_FIELD(b, bu);
    DEVRIYE_HANDLER(b, RenkDegisRed);
    DEVRIYE_HANDLER(b, RenkDegisBlack);
    DEVRIYE_HANDLER(b, RenkDegisWhite);
    DEVRIYE_HANDLER(b, RenkDegisBlue);
    DEVRIYE_HANDLER(b, RenkDegisGreen);
    DEVRIYE_HANDLER(b, RenkDegisYellow);
    DEVRIYE_HANDLER(b, RenkDegisPurple);
    // Follows on from the seven named colours: RenkDegis7 to RenkDegis13 pass 7 to 13 to
    // paintButton.
    b.handlers("RenkDegis", 7, &TorvikColor::paintButton, 7);
    DEVRIYE_HANDLER(b, BuyYES);
    DEVRIYE_HANDLER(b, BuyNO);
    DEVRIYE_HANDLER(b, CamDegis);
    b.handlers("CamDegis", 13, &TorvikColor::tintButton, 2);
    DEVRIYE_HANDLER(b, WindowBuyYES);
    DEVRIYE_HANDLER(b, WindowBuyNO);
    DEVRIYE_HANDLER(b, GarageHareket);
    DEVRIYE_HANDLER(b, BackDon);
    DEVRIYE_HANDLER(b, AnimLightColor);
    DEVRIYE_HANDLER(b, AnimBackDetail);
    DEVRIYE_HANDLER(b, AnimCamber);
    DEVRIYE_HANDLER(b, AnimStickers);
    DEVRIYE_HANDLER(b, AnimWindow);
    DEVRIYE_HANDLER(b, AnimColors);
    DEVRIYE_HANDLER(b, AnimSpoilers);
    DEVRIYE_HANDLER(b, AnimWheels);
    DEVRIYE_HANDLER(b, AnimPlate);
}

void TorvikColor::setUp() {
    const eng::PrefStore& prefs = engine().prefs();
    const int paintChoice = keys::get(prefs, keys::kArabaRenk);
    // The range check keeps a saved number from indexing outside the 14 colours; outside it the
    // material keeps the colour it has.
    if (paintChoice >= 0 && paintChoice <= 13) paint(kPaintRestored[static_cast<std::size_t>(paintChoice)]);
    const int tintChoice = keys::get(prefs, keys::kArabaCam);
    if (tintChoice >= 0 && tintChoice <= 13) tint(kTints[static_cast<std::size_t>(tintChoice)]);
    paint_.hideOwnedLocks(prefs);
    tint_.hideOwnedLocks(prefs);
}

void TorvikColor::paint(const eng::Color& c) {
    araba->color = c;
}

void TorvikColor::tint(const eng::Color& c) {
    Cam->color = c;
}

void TorvikColor::paintButton(int k) {
    playSound(click);
    paint(kPaintPicked[static_cast<std::size_t>(k)]);
    // Item 0 is not sold, so it is saved directly without going through paint_.
    if (k == 0) keys::set(engine().prefs(), keys::kArabaRenk, 0);
    else paint_.pick(engine().prefs(), k);
}

void TorvikColor::BuyYES() {
    // Short of coins, the saved paint and tint go back on the car at once.
    paint_.confirm(engine().prefs(), [this] { setUp(); });
}

void TorvikColor::BuyNO() {
    playSound(click2);
    paint_.decline(engine().prefs());
    paint(kPaintPicked[0]);
}

// CamDegis sends 0 and the numbered buttons send 2 to 14, which become items 1 to 13. CamDegis5,
// for example, is item 4, the yellow {1, 1, 0, 0.2}.
void TorvikColor::tintButton(int button) {
    // The buttons are numbered from CamDegis2 for item 1.
    const int k = button == 0 ? 0 : button - 1;
    playSound(click);
    tint(kTints[static_cast<std::size_t>(k)]);
    if (k == 0) keys::set(engine().prefs(), keys::kArabaCam, 0);
    else tint_.pick(engine().prefs(), k);
}

void TorvikColor::WindowBuyYES() {
    tint_.confirm(engine().prefs(), [this] { setUp(); });
}

void TorvikColor::WindowBuyNO() {
    playSound(click2);
    tint_.decline(engine().prefs());
    tint(kTints[0]);
}

void TorvikColor::update() {
    if (!camera) return;  // the gameplay scene's cars have no garage camera
    // Fixed fractions per frame: the camera settles faster at higher frame rates.
    if (!genelOk && targetNew && targetNew2) {
        // ok picks the end of the sway to head for. It changes only below 3.8 or above 4.2 and
        // keeps its value in between: at 3.79 the camera turns towards targetNew2 and holds that
        // course through 4.0 until it passes 4.2. The two ends must lie beyond those limits, or
        // the camera would settle at one of them.
        const eng::Object* target = ok ? targetNew2 : targetNew;
        camera->setPosition(glm::mix(camera->position(), target->position(), kSwayFraction));
        const double x = camera->localPosition().x;
        if (x < 3.8) ok = true;
        else if (x > 4.2) ok = false;
    }
    if (hareket && git && burayaBak) {
        camera->setPosition(glm::mix(camera->position(), git->position(), kTravelFraction));
        // Aims at burayaBak as the last frame left it, because the look point moves further down.
        camera->lookAt(burayaBak->position(), eng::kUp);
    }
    if (targetHareket && burayaBak && burayaBakDef)
        burayaBak->setPosition(glm::mix(burayaBak->position(), burayaBakDef->position(), kTravelFraction));
}

// git and burayaBakDef must be set, as neither is checked. burayaBak is not moved here; update
// eases it towards burayaBakDef, so the camera's aim pans instead of jumping. With holdsCamera
// true, genelOk stops the sway from pulling the camera off the view.
void TorvikColor::view(eng::Vec3 gitAt, eng::Vec3 lookAt, eng::Animation* anim, bool holdsCamera) {
    git->setLocalPosition(gitAt);
    burayaBakDef->setLocalPosition(lookAt);
    hareket = true;
    targetHareket = true;
    playAnim(anim);
    genelOk = holdsCamera;
}

void TorvikColor::stopCar() {
    if (carAnimator) carAnimator->setEnabled(false);
}

// Redirects the camera only: the look point keeps its last target, and genelOk is left alone, so
// the sway stays on or off as it was.
void TorvikColor::GarageHareket() {
    playSound(click2);
    git->setLocalPosition({4.947f, 1.321f, 6});
    hareket = true;
}

// Passing false lets the sway resume, though the travel's share per frame is ten times larger.
void TorvikColor::BackDon() { view({4.573486f, 1.785583f, 5.919556f}, {0, 0, 1}, spoilerAnim, false); }
void TorvikColor::AnimLightColor() { view({5.319f, 1.45f, 5.35f}, {3.15f, 0.58f, 3.14f}, windowAnim, true); }
void TorvikColor::AnimBackDetail() { view({-4.08f, 2.46f, 3.79f}, {-0.46f, 0.58f, 3.14f}, windowAnim, true); }
void TorvikColor::AnimCamber() { view({3.42f, 1.82f, 6.52f}, {-0.46f, -0.26f, 2.74f}, windowAnim, true); }
void TorvikColor::AnimStickers() { view({4.39f, 1.82f, 3.48f}, {-0.46f, -0.26f, 2.74f}, windowAnim, true); }

void TorvikColor::AnimWindow() {
    stopCar();
    view({1.74f, 1.83f, 5.97f}, {-0.46f, 0.45f, 1.45f}, windowAnim, true);
}

void TorvikColor::AnimColors() {
    stopCar();
    view({4.63f, 1.83f, 5.138f}, {-0.46f, -0.9f, 1.45f}, colorAnim, true);
}

void TorvikColor::AnimSpoilers() {
    stopCar();
    view({-3.69f, 1.77f, 6.47f}, {0, 0, 1.15f}, spoilerAnim, true);
}

void TorvikColor::AnimWheels() {
    stopCar();
    view({0.172f, 1.77f, 7.9f}, {-0.41f, -0.92f, 1.15f}, wheelAnim, true);
}

void TorvikColor::AnimPlate() {
    stopCar();
    view({5.32f, 1.321f, 2.44f}, {0, 0, 2.86f}, wheelAnim, true);
}

}  // namespace game
