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
    b.field("loading", &Garage::loading)
        .field("click", &Garage::click)
        .field("coinScore", &Garage::coinScore)
        .field("coinText", &Garage::coinText)
        .field("garageAnim", &Garage::garageAnim)
        .field("menuAnim", &Garage::menuAnim)
        .field("ParkingLevels", &Garage::ParkingLevels)
        .field("CheckpointLevels", &Garage::CheckpointLevels)
        .field("TurkceBildiri", &Garage::TurkceBildiri)
        .field("storeLink", &Garage::storeLink)
        .field("rateLink", &Garage::rateLink)
        .field("promotedLink", &Garage::promotedLink)
        .field("socialLink", &Garage::socialLink)
        .handler("GarageON", &Garage::GarageON)
        .handler("MenuBack", &Garage::MenuBack)
        .handler("ExitGame", &Garage::ExitGame)
        .handler("BaslatOyunu", &Garage::BaslatOyunu)
        .handler("StartCheckpoint", &Garage::StartCheckpoint)
        .handler("FreeDriveDaytime", &Garage::FreeDriveDaytime)
        .handler("FreeDriveNight", &Garage::FreeDriveNight)
        .handler("FreeDriveRainy", &Garage::FreeDriveRainy)
        .handler("APlay", &Garage::APlay)
        .handler("Next", &Garage::Next)
        .handler("Back", &Garage::Back)
        .handler("MoreGames", &Garage::MoreGames)
        .handler("RateGame", &Garage::RateGame)
        .handler("ReklamAds", &Garage::ReklamAds)
        .handler("Instagram", &Garage::Instagram);
}

void Garage::setUp() {
    eng::DisplayRequest& display = engine().display();
    display.width = kDisplayWidth;
    display.height = kDisplayHeight;
    display.fullscreen = true;
    // Night and rain darken the shared sky; the menu always shows it at full brightness.
    if (eng::Material* sky = scene().render().sky) sky->setFloat("_Exposure", 1);

    eng::PrefStore& prefs = engine().prefs();
    if (keys::get(prefs, keys::kParkingActive) == 1) {
        if (ParkingLevels) ParkingLevels->setActive(true);
        keys::set(prefs, keys::kParkingActive, 0);
    }
    if (keys::get(prefs, keys::kCheckpointActive) == 1) {
        if (CheckpointLevels) CheckpointLevels->setActive(true);
        keys::set(prefs, keys::kCheckpointActive, 0);
    }
    if (keys::get(prefs, keys::kIlkDefaCoin) == 0) {
        keys::set(prefs, keys::kCoin, kFirstRunCoins);
        keys::set(prefs, keys::kIlkDefaCoin, 1);
    }
    coinScore = keys::get(prefs, keys::kCoin);
    if (coinText) coinText->text = formatAmount(coinScore);
}

void Garage::playClick() {
    if (click) click->play();
}

void Garage::GarageON() {
    playClick();
    if (garageAnim) garageAnim->play();
}

void Garage::MenuBack() {
    playClick();
    if (menuAnim) menuAnim->play();
}

void Garage::ExitGame() {
    playClick();
    engine().quit();
}

void Garage::BaslatOyunu() {
    if (loading) loading->setActive(true);
    playClick();
    engine().loadSceneAsync(kGameplayScene);
}

void Garage::StartCheckpoint() {
    playClick();
    keys::set(engine().prefs(), keys::kStartGO, 1);
    loadGameplay();
}

void Garage::launchFreeDrive(int weather) {
    playClick();
    keys::set(engine().prefs(), keys::kStartGO, 0);
    keys::set(engine().prefs(), keys::kFreeDriveWeather, weather);
    loadGameplay();
}

void Garage::loadGameplay() {
    if (loading) loading->setActive(true);
    engine().loadSceneAsync(kGameplayScene);
}

void Garage::APlay() {
    eng::PrefStore& prefs = engine().prefs();
    // The counter runs 0, 1, 0, 1...; anything at 1 or above wraps to 0 without overflowing.
    const std::int32_t counter = keys::get(prefs, keys::kTurkceBildiri);
    keys::set(prefs, keys::kTurkceBildiri, counter >= 1 ? 0 : counter + 1);
    if (keys::get(prefs, keys::kTurkceBildiri) == 1 && keys::get(prefs, keys::kDilSec) == 1 && TurkceBildiri)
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
