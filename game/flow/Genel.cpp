#include "game/flow/Genel.h"

#include "engine/app/Engine.h"
#include "game/flow/Keys.h"
#include "game/flow/Links.h"
#include "game/flow/Scenes.h"

namespace game {

namespace {
constexpr float kMusicOnVolume = 0.3f;
constexpr int kTargetFrameRate = 60;
}  // namespace

void Genel::bind(eng::Binder<Genel>& b) {
    b.field("Loading", &Genel::Loading)
        .field("tick", &Genel::tick)
        .field("muzikSes", &Genel::muzikSes)
        .field("butontext1", &Genel::butontext1)
        .field("butontext2", &Genel::butontext2)
        .field("ses", &Genel::ses)
        .field("musicc", &Genel::musicc)
        .field("siyahEkran", &Genel::siyahEkran)
        .field("pauseEkran", &Genel::pauseEkran)
        .field("Levels", &Genel::Levels)
        .field("DistancePanel", &Genel::DistancePanel)
        .field("HavaDurumuNew", &Genel::HavaDurumuNew)
        .field("click", &Genel::click)
        .field("car", &Genel::car)
        .field("karakter", &Genel::karakter)
        .field("yer", &Genel::yer)
        .field("rateLink", &Genel::rateLink)
        .field("storeLink", &Genel::storeLink)
        .field("promotedLink", &Genel::promotedLink)
        .handler("Pause", &Genel::Pause)
        .handler("Devam", &Genel::Devam)
        .handler("Retry", &Genel::Retry)
        .handler("Garage", &Genel::Garage)
        .handler("Continue", &Genel::Continue)
        .handler("ContinueCheckpoint", &Genel::ContinueCheckpoint)
        .handler("Sound", &Genel::Sound)
        .handler("Music", &Genel::Music)
        .handler("RateGame", &Genel::RateGame)
        .handler("RateDevam", &Genel::RateDevam)
        .handler("MoreGames", &Genel::MoreGames)
        .handler("Reklam", &Genel::Reklam)
        .handler("ArabadanIn", &Genel::ArabadanIn)
        .handler("SiyahEkranOynat", &Genel::SiyahEkranOynat);
}

void Genel::onCreate() {
    eng::DisplayRequest& display = engine().display();
    display.width = kDisplayWidth;
    display.height = kDisplayHeight;
    display.fullscreen = true;
    display.targetFrameRate = kTargetFrameRate;
}

void Genel::onStart() {
    const bool race = keys::get(engine().prefs(), keys::kStartGO) != 0;
    if (Levels) Levels->setActive(race);
    if (DistancePanel) DistancePanel->setActive(race);
    if (HavaDurumuNew) HavaDurumuNew->setActive(!race);
}

void Genel::Pause() {
    engine().setTimeScale(0);
    engine().setVolume(0);
    if (pauseEkran) pauseEkran->setActive(true);
}

void Genel::Devam() {
    engine().setTimeScale(1);
    // Full volume even when the sound switch is off; the switch keeps its flag and caption.
    engine().setVolume(1);
    if (pauseEkran) pauseEkran->setActive(false);
}

void Genel::leaveTo(Destination where) {
    if (Loading) Loading->setActive(true);
    engine().setTimeScale(1);
    engine().setVolume(1);
    engine().loadSceneAsync(where == kMenu ? kMenuScene : kGameplayScene);
}

void Genel::Continue() {
    keys::set(engine().prefs(), keys::kParkingActive, 1);
    leaveTo(kMenu);
}

void Genel::Sound() {
    if (tick) tick->play();
    if (ses) {
        if (butontext1) butontext1->text = "Sounds: ON";
        engine().setVolume(1);
        ses = false;
        keys::set(engine().prefs(), keys::kSesler, 0);
    } else {
        if (butontext1) butontext1->text = "Sounds: OFF";
        engine().setVolume(0);
        ses = true;
        keys::set(engine().prefs(), keys::kSesler, 1);
    }
}

void Genel::Music() {
    if (tick) tick->play();
    if (musicc) {
        if (butontext2) butontext2->text = "Music: ON";
        if (muzikSes) muzikSes->setVolume(kMusicOnVolume);
        musicc = false;
        keys::set(engine().prefs(), keys::kMusics, 0);
    } else {
        if (butontext2) butontext2->text = "Music: OFF";
        if (muzikSes) muzikSes->setVolume(0);
        musicc = true;
        keys::set(engine().prefs(), keys::kMusics, 1);
    }
}

void Genel::playClick() {
    if (click) click->play();
}

void Genel::RateGame() {
    unfreezeCar();
    playClick();
    openLinkSetting(engine(), rateLink);
}

void Genel::RateDevam() {
    unfreezeCar();
    playClick();
}

void Genel::unfreezeCar() {
    if (car) car->setKinematic(false);
}

void Genel::MoreGames() {
    playClick();
    openLinkSetting(engine(), storeLink);
}

void Genel::Reklam() {
    playClick();
    openLinkSetting(engine(), promotedLink);
}

void Genel::ArabadanIn() {
    if (karakter && yer) karakter->setPosition(yer->position());
}

void Genel::SiyahEkranOynat() {
    if (siyahEkran) siyahEkran->play();
}

}  // namespace game
