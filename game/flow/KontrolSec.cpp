#include "game/flow/KontrolSec.h"

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "game/flow/Keys.h"

namespace game {

namespace {

// The stored choice, so that a restarted game steers as the player chose.
constexpr std::array<pkg::MobileControl, 3> kStoredModes{
    pkg::MobileControl::SteeringWheel, pkg::MobileControl::TouchButtons, pkg::MobileControl::Tilt};

std::int32_t storedNumber(pkg::MobileControl mode) {
    for (std::size_t i = 0; i < kStoredModes.size(); ++i)
        if (kStoredModes[i] == mode) return static_cast<std::int32_t>(i + 1);
    return 0;
}

}  // namespace

void KontrolSec1::bind(eng::Binder<KontrolSec1>& b) {
    DEVRIYE_FIELD(b, obje1).required();
    DEVRIYE_FIELD(b, siyahEkran).required();
    DEVRIYE_FIELD(b, click).required();
    DEVRIYE_HANDLER(b, DireksiyonSec);
    DEVRIYE_HANDLER(b, ArrowSec);
    DEVRIYE_HANDLER(b, GyroSec);
}

void KontrolSec1::onStart() {
    const eng::PrefStore& prefs = engine().prefs();
    // Anything but a known mode leaves the package's own.
    const std::int32_t stored = keys::get(prefs, keys::kKontrolModu);
    if (stored >= 1 && stored <= static_cast<std::int32_t>(kStoredModes.size()))
        pkg::ControlSettings::setMobileControl(kStoredModes[static_cast<std::size_t>(stored - 1)]);
    run(keys::get(prefs, keys::kKontrollerFirst) == 1);
}

void KontrolSec1::choose(pkg::MobileControl mode) {
    click->play();
    pkg::ControlSettings::setMobileControl(mode);
    keys::set(engine().prefs(), keys::kKontrollerFirst, 1);
    keys::set(engine().prefs(), keys::kKontrolModu, storedNumber(mode));
    run(true);
}

// Running: time and sound on, the fade shown, the chooser hidden; else the opposite.
void KontrolSec1::run(bool running) {
    engine().setTimeScale(running ? 1 : 0);
    engine().setVolume(running ? 1 : 0);
    siyahEkran->setActive(running);
    obje1->setActive(!running);
}

}  // namespace game
