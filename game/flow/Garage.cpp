/*
 * Runs the menu scene and hands the chosen mode to the gameplay scene. Set-up prepares the
 * display, opens a level panel if the last scene asked for it, grants the first coins and
 * refreshes the label. Mode and weather travel through the preference store, since the next scene
 * reads them after this one is gone; they must be written before the load starts.
 */
#include "game/flow/Garage.h"

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "game/flow/Keys.h"
#include "game/flow/Links.h"
#include "game/flow/NumberFormat.h"
#include "game/flow/Scenes.h"

namespace game {

namespace {
constexpr std::int32_t kFirstRunCoins = 50000;
}

void Garage::bind(eng::Binder<Garage>& b) {
    // The menu scene fills every reference.
    DEVRIYE_FIELD(b, loading).required();
    DEVRIYE_FIELD(b, click).required();
    // Not required, because setUp overwrites it with the stored balance.
    DEVRIYE_FIELD(b, coinScore);
    DEVRIYE_FIELD(b, coinText).required();
    DEVRIYE_FIELD(b, garageAnim).required();
    DEVRIYE_FIELD(b, menuAnim).required();
    DEVRIYE_FIELD(b, ParkingLevels).required();
    DEVRIYE_FIELD(b, CheckpointLevels).required();
    DEVRIYE_FIELD(b, TurkceBildiri).required();
    DEVRIYE_FIELD(b, storeLink);
    DEVRIYE_FIELD(b, rateLink);
    DEVRIYE_FIELD(b, promotedLink);
    DEVRIYE_FIELD(b, socialLink);
    DEVRIYE_HANDLER(b, GarageON);
    DEVRIYE_HANDLER(b, MenuBack);
    DEVRIYE_HANDLER(b, ExitGame);
    DEVRIYE_HANDLER(b, BaslatOyunu);
    DEVRIYE_HANDLER(b, StartCheckpoint);
    DEVRIYE_HANDLER(b, FreeDriveDaytime);
    DEVRIYE_HANDLER(b, FreeDriveNight);
    DEVRIYE_HANDLER(b, FreeDriveRainy);
    DEVRIYE_HANDLER(b, APlay);
    DEVRIYE_HANDLER(b, Next);
    DEVRIYE_HANDLER(b, Back);
    DEVRIYE_HANDLER(b, MoreGames);
    DEVRIYE_HANDLER(b, RateGame);
    DEVRIYE_HANDLER(b, ReklamAds);
    DEVRIYE_HANDLER(b, Instagram);
}

// Runs at scene start and again from Next and Back, so its steps must bear repeating: the
// hand-over flags are cleared once used and the coin grant has its own flag.
void Garage::setUp() {
    eng::DisplayRequest& display = engine().display();
    display.width = kDisplayWidth;
    display.height = kDisplayHeight;
    display.fullscreen = true;
    // Night and rain darken the shared sky; the menu always shows it at full brightness.
    if (eng::Material* sky = scene().render().sky) sky->setFloat("_Exposure", 1);

    eng::PrefStore& prefs = engine().prefs();
    // Genel::Continue sets this flag before leaving for the menu. Clearing it here keeps the panel
    // from opening again on the next set-up.
    if (keys::get(prefs, keys::kParkingActive) == 1) {
        ParkingLevels->setActive(true);
        keys::set(prefs, keys::kParkingActive, 0);
    }
    if (keys::get(prefs, keys::kCheckpointActive) == 1) {
        CheckpointLevels->setActive(true);
        keys::set(prefs, keys::kCheckpointActive, 0);
    }
    // Replaces the balance rather than adding to it. Without the second write, each set-up would
    // put the player back to 50000 coins.
    if (keys::get(prefs, keys::kIlkDefaCoin) == 0) {
        keys::set(prefs, keys::kCoin, kFirstRunCoins);
        keys::set(prefs, keys::kIlkDefaCoin, 1);
    }
    // Read after the grant, so a first run shows the new coins at once.
    coinScore = keys::get(prefs, keys::kCoin);
    coinText->text = formatAmount(coinScore);
}

void Garage::playClick() {
    click->play();
}

void Garage::GarageON() {
    playClick();
    garageAnim->play();
}

void Garage::MenuBack() {
    playClick();
    menuAnim->play();
}

void Garage::ExitGame() {
    playClick();
    engine().quit();
}

// Leaves kStartGO as it is, so the gameplay scene opens in whichever mode was stored last.
void Garage::BaslatOyunu() {
    loading->setActive(true);
    playClick();
    engine().loadSceneAsync(kGameplayScene);
}

void Garage::StartCheckpoint() {
    playClick();
    keys::set(engine().prefs(), keys::kStartGO, 1);
    loadGameplay();
}

// Stores 0 for the mode, then the weather number: FreeDriveNight passes 1.
void Garage::launchFreeDrive(int weather) {
    playClick();
    keys::set(engine().prefs(), keys::kStartGO, 0);
    keys::set(engine().prefs(), keys::kFreeDriveWeather, weather);
    loadGameplay();
}

void Garage::loadGameplay() {
    loading->setActive(true);
    engine().loadSceneAsync(kGameplayScene);
}

void Garage::APlay() {
    eng::PrefStore& prefs = engine().prefs();
    // The counter runs 0, 1, 0, 1...; anything at 1 or above wraps to 0 without overflowing.
    const std::int32_t counter = keys::get(prefs, keys::kTurkceBildiri);
    keys::set(prefs, keys::kTurkceBildiri, counter >= 1 ? 0 : counter + 1);
    // Tests the value just written: a stored 0 becomes 1 and shows the notice if the language is
    // Turkish, while a stored 1 becomes 0 and shows nothing.
    if (keys::get(prefs, keys::kTurkceBildiri) == 1 && keys::get(prefs, keys::kDilSec) == 1)
        TurkceBildiri->setActive(true);
}

void Garage::Next() {
    playClick();
    setUp();
}

void Garage::Back() {
    playClick();
    setUp();
}

void Garage::openLink(const std::string& setting) {
    playClick();
    openLinkSetting(engine(), setting);
}

void Garage::MoreGames() { openLink(storeLink); }
void Garage::RateGame() { openLink(rateLink); }
void Garage::ReklamAds() { openLink(promotedLink); }
void Garage::Instagram() { openLink(socialLink); }

}  // namespace game
