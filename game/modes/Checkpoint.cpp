/*
 * Runs checkpoint races around one saved number, kCheckpointPlayNew. CheckpointLevels shows the
 * track with that number, and Parkur, on being shown, moves the car, driver and start points onto
 * that track. Checkpoint pays at the finish and adds 1 to the number, and CheckpointGenel loads
 * the gameplay scene, where the next track is chosen.
 */
#include "game/modes/Checkpoint.h"

#include <cmath>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/Tags.h"
#include "game/ads/AdsOwn.h"
#include "game/flow/ArabaCrash.h"
#include "game/flow/Keys.h"
#include "game/flow/NumberFormat.h"
#include "game/flow/Scenes.h"
#include "game/vehicle/HudReadouts.h"

namespace game {

namespace {

bool asksForARating(int race) { return race == 2 || race == 5 || race == 10 || race == 15 || race == 20; }

}  // namespace

void CheckpointLevels::bind(eng::Binder<CheckpointLevels>& b) {
    DEVRIYE_FIELD(b, loading);
    DEVRIYE_FIELD(b, click);
    b.fields("Level%Game", &CheckpointLevels::games);
    DEVRIYE_FIELD(b, sayi);
    DEVRIYE_FIELD(b, CharacterMain).required();
    DEVRIYE_FIELD(b, CarMain).required();
    bindRaceStarts(b);
    DEVRIYE_FIELD(b, RateUsMenu).required();
}

void CheckpointLevels::onStart() {
    // The track must be shown before the start is used: Parkur moves the three start points as it
    // is enabled, and placeAtStart reads them. The other way round, the car would be put at points
    // not yet moved onto the track.
    showTrack();
    sayi = subsystem<eng::Random>().range(0, 4);
    placeAtStart();
}

void CheckpointLevels::showTrack() {
    eng::PrefStore& prefs = engine().prefs();
    if (keys::get(prefs, keys::kCheckpointPlayNew) == 0) keys::set(prefs, keys::kCheckpointPlayNew, 1);
    for (int k = 1; k <= kTracks; ++k) {
        // Read again each time: showing race 20 deletes the key, so nothing after it matches.
        if (keys::get(prefs, keys::kCheckpointPlayNew) != k) continue;
        if (eng::Object* track = games[static_cast<std::size_t>(k) - 1]) track->setActive(true);
        if (asksForARating(k) && keys::get(prefs, keys::kStartGO) == 1) RateUsMenu->setActive(true);
        // Cleared as the race is shown, not when it is finished, so leaving race 20 early also
        // starts the sequence again.
        if (k == kLastRace) keys::remove(prefs, keys::kCheckpointPlayNew);
    }
}

void CheckpointLevels::placeAtStart() {
    if (sayi < 0 || sayi >= kStarts) return;  // the fourth draw keeps the scene's placing
    const auto start = static_cast<std::size_t>(sayi);
    CarMain->setPosition(cars[start]->position());
    CharacterMain->setPosition(drivers[start]->position());
}

void Checkpoint::bind(eng::Binder<Checkpoint>& b) {
    DEVRIYE_FIELD(b, sayi);
    DEVRIYE_FIELD(b, kendi).required();
    DEVRIYE_FIELD(b, ses).required();
    DEVRIYE_FIELD(b, VerilecekCoin);
    DEVRIYE_FIELD(b, coinText).required();
    DEVRIYE_FIELD(b, FinishMenu).required();
    DEVRIYE_FIELD(b, car).required();
    DEVRIYE_FIELD(b, crashScript).required();
    DEVRIYE_FIELD(b, AdsScript).required();
}

void Checkpoint::onTriggerEnter(const eng::Contact& contact) {
    if (!contact.other) return;
    const std::string& tag = contact.other->tag();
    if (tag != tags::kPlayer && tag != tags::kOyuncu) return;
    eng::PrefStore& prefs = engine().prefs();
    AdsScript->NextAd();
    // Finishing race 5 saves 6 here; the track changes only when showTrack reads it in the next
    // scene.
    keys::set(prefs, keys::kCheckpointPlayNew, keys::get(prefs, keys::kCheckpointPlayNew) + 1);
    keys::set(prefs, keys::kCoin, keys::get(prefs, keys::kCoin) + VerilecekCoin);
    // The label shows the reward alone, not the new total: with 1000 saved and 500 to pay, 1500 is
    // saved and 500 is shown.
    coinText->text = formatAmount(VerilecekCoin);
    ses->play();
    kendi->setActive(false);
    FinishMenu->setActive(true);
    car->canControl = false;
    crashScript->setEnabled(false);
    // The promotion moves on once more, so the next scene shows the card after this one.
    keys::set(prefs, keys::kAdsOwn, keys::get(prefs, keys::kAdsOwn) + 1);
}

void CheckpointGenel::bind(eng::Binder<CheckpointGenel>& b) { DEVRIYE_FIELD(b, Loading).required(); }

void CheckpointGenel::NextLevel() {
    // Shown first because the load is asynchronous and this scene stays up meanwhile.
    Loading->setActive(true);
    engine().loadSceneAsync(kGameplayScene);
}

void HedefMesafe::bind(eng::Binder<HedefMesafe>& b) {
    DEVRIYE_FIELD(b, label).required();
    DEVRIYE_FIELD(b, car).required();
    // Not required: it may be empty until a track's Parkur sets it, and update does nothing before
    // that.
    DEVRIYE_FIELD(b, target);
}

void HedefMesafe::update() {
    if (!target) return;
    const int metres = static_cast<int>(std::lround(glm::length(target->position() - car->position())));
    // shown_ starts at -1, which no distance equals, so the first pass writes the label. After
    // that, 12.4 and 11.6 both round to 12 and leave it alone.
    if (metres == shown_) return;
    shown_ = metres;
    std::string text = std::to_string(metres);
    text += " m";
    label->text = text;
}

void Parkur::bind(eng::Binder<Parkur>& b) {
    DEVRIYE_FIELD(b, car).required();
    DEVRIYE_FIELD(b, karakter).required();
    bindRaceStarts(b);
    DEVRIYE_FIELD(b, finish).required();
    DEVRIYE_FIELD(b, distance).required();
    DEVRIYE_FIELD(b, arrow).required();
}

void Parkur::onEnable() {
    // The track's own points sit beside it: Start0 (and Start0C for the driver) is where the
    // scene puts the car, Start1 .. Start3 with their C points are the race's three draws.
    eng::Object& self = object();
    // The only point whose rotation is used. A later move to a drawn start changes the position
    // alone, so the car keeps this heading.
    if (eng::Object* first = self.find("Start0")) car->setPositionAndRotation(first->position(), first->rotation());
    if (eng::Object* firstC = self.find("Start0C")) karakter->setPosition(firstC->position());
    for (std::size_t i = 0; i < kStarts; ++i) {
        std::string name = "Start";
        name += std::to_string(i + 1);
        if (eng::Object* point = self.find(name)) cars[i]->setPosition(point->position());
        if (eng::Object* point = self.find(name + "C")) drivers[i]->setPosition(point->position());
    }
    // Both targets are set before the arrow's object is switched on, so it has one from the start.
    distance->target = finish;
    arrow->target = finish;
    arrow->object().setActive(true);
}

}  // namespace game
