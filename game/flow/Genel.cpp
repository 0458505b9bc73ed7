/*
 * Steers the gameplay scene from its opening to the way out. At start the stored mode decides
 * between the race objects and the weather object. Pausing changes the engine's time scale and
 * volume, which outlive the scene, so both resuming and leaving put them back to 1. The sound and
 * music switches keep a flag, a caption and a stored value in step, where true or 1 means off.
 */
#include "game/flow/Genel.h"

#include "engine/app/Engine.h"
#include "game/flow/Keys.h"
#include "game/flow/Links.h"
#include "game/flow/Scenes.h"

namespace game {

namespace {
// Switching music back on returns the source to this level, not to full volume.
constexpr float kMusicOnVolume = 0.3f;
constexpr int kTargetFrameRate = 60;
}  // namespace

void Genel::bind(eng::Binder<Genel>& b) {
    // The gameplay scene fills every reference.
    DEVRIYE_FIELD(b, Loading).required();
    DEVRIYE_FIELD(b, tick).required();
    DEVRIYE_FIELD(b, muzikSes).required();
    DEVRIYE_FIELD(b, butontext1).required();
    DEVRIYE_FIELD(b, butontext2).required();
    DEVRIYE_FIELD(b, ses);
    DEVRIYE_FIELD(b, musicc);
    DEVRIYE_FIELD(b, siyahEkran).required();
    DEVRIYE_FIELD(b, pauseEkran).required();
    DEVRIYE_FIELD(b, Levels).required();
    DEVRIYE_FIELD(b, DistancePanel).required();
    DEVRIYE_FIELD(b, HavaDurumuNew).required();
    DEVRIYE_FIELD(b, click).required();
    DEVRIYE_FIELD(b, car).required();
    DEVRIYE_FIELD(b, karakter).required();
    DEVRIYE_FIELD(b, yer).required();
    DEVRIYE_FIELD(b, rateLink);
    DEVRIYE_FIELD(b, storeLink);
    DEVRIYE_FIELD(b, promotedLink);
    DEVRIYE_HANDLER(b, Pause);
    DEVRIYE_HANDLER(b, Devam);
    DEVRIYE_HANDLER(b, Retry);
    DEVRIYE_HANDLER(b, Garage);
    DEVRIYE_HANDLER(b, Continue);
    DEVRIYE_HANDLER(b, ContinueCheckpoint);
    DEVRIYE_HANDLER(b, Sound);
    DEVRIYE_HANDLER(b, Music);
    DEVRIYE_HANDLER(b, RateGame);
    DEVRIYE_HANDLER(b, RateDevam);
    DEVRIYE_HANDLER(b, MoreGames);
    DEVRIYE_HANDLER(b, Reklam);
    DEVRIYE_HANDLER(b, ArabadanIn);
    DEVRIYE_HANDLER(b, SiyahEkranOynat);
}

void Genel::onCreate() {
    eng::DisplayRequest& display = engine().display();
    display.width = kDisplayWidth;
    display.height = kDisplayHeight;
    display.fullscreen = true;
    display.targetFrameRate = kTargetFrameRate;
}

// A nonzero kStartGO shows the levels and the distance panel and hides the weather object; 0, as
// the menu's free drive stores, does the reverse.
void Genel::onStart() {
    const bool race = keys::get(engine().prefs(), keys::kStartGO) != 0;
    Levels->setActive(race);
    DistancePanel->setActive(race);
    HavaDurumuNew->setActive(!race);
}

void Genel::Pause() {
    engine().setTimeScale(0);
    engine().setVolume(0);
    pauseEkran->setActive(true);
}

void Genel::Devam() {
    engine().setTimeScale(1);
    // Full volume even when the sound switch is off; the switch keeps its flag and caption.
    engine().setVolume(1);
    pauseEkran->setActive(false);
}

// Shared by every exit to a scene. Time and volume are restored before the load is requested, so
// leaving from the pause panel does not carry its zeros along.
void Genel::leaveTo(Destination where) {
    Loading->setActive(true);
    engine().setTimeScale(1);
    engine().setVolume(1);
    engine().loadSceneAsync(where == kMenu ? kMenuScene : kGameplayScene);
}

// The flag must be stored before leaving: Garage::setUp reads it when the menu starts and opens
// the parking levels.
void Genel::Continue() {
    keys::set(engine().prefs(), keys::kParkingActive, 1);
    leaveTo(kMenu);
}

// The flag is inverted: with ses false, a press shows OFF, sets the engine volume to 0, turns ses
// true and stores 1. The next press undoes all four.
void Genel::Sound() {
    tick->play();
    if (ses) {
        butontext1->text = "Sounds: ON";
        engine().setVolume(1);
        ses = false;
        keys::set(engine().prefs(), keys::kSesler, 0);
    } else {
        butontext1->text = "Sounds: OFF";
        engine().setVolume(0);
        ses = true;
        keys::set(engine().prefs(), keys::kSesler, 1);
    }
}

// Works like Sound, but changes only the music source's volume, so other sounds are unaffected.
void Genel::Music() {
    tick->play();
    if (musicc) {
        butontext2->text = "Music: ON";
        muzikSes->setVolume(kMusicOnVolume);
        musicc = false;
        keys::set(engine().prefs(), keys::kMusics, 0);
    } else {
        butontext2->text = "Music: OFF";
        muzikSes->setVolume(0);
        musicc = true;
        keys::set(engine().prefs(), keys::kMusics, 1);
    }
}

void Genel::playClick() {
    click->play();
}

void Genel::RateGame() {
    unfreezeCar();
    playClick();
    openLinkSetting(engine(), rateLink);
}

// Closes the rate prompt's hold on the car without opening a link; RateGame releases it too, so
// either answer lets the player drive on.
void Genel::RateDevam() {
    unfreezeCar();
    playClick();
}

// A kinematic body ignores forces, so the car can move under physics again only once this is
// cleared.
void Genel::unfreezeCar() {
    car->setKinematic(false);
}

void Genel::MoreGames() {
    playClick();
    openLinkSetting(engine(), storeLink);
}

void Genel::Reklam() {
    playClick();
    openLinkSetting(engine(), promotedLink);
}

// Copies the position only; the character keeps its rotation.
void Genel::ArabadanIn() {
    karakter->setPosition(yer->position());
}

void Genel::SiyahEkranOynat() {
    siyahEkran->play();
}

}  // namespace game
