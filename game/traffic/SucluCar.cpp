#include "game/traffic/SucluCar.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/Tags.h"
#include "game/traffic/RouteFollower.h"

namespace game {

namespace {

void show(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

bool isPlayer(const eng::Contact& c) { return c.other && c.other->compareTag(tags::kPlayer); }

}  // namespace

void SucluCar::bind(eng::Binder<SucluCar>& b) {
    DEVRIYE_FIELD(b, waypoints);
    DEVRIYE_FIELD(b, current);
    DEVRIYE_FIELD(b, hizArtis);
    DEVRIYE_FIELD(b, maxSpeed);
    DEVRIYE_FIELD(b, speed);
    DEVRIYE_FIELD(b, DonusHizi);
    DEVRIYE_FIELD(b, tekerYeni);
    DEVRIYE_FIELD(b, teker1);
    DEVRIYE_FIELD(b, teker2);
    DEVRIYE_FIELD(b, teker3);
    DEVRIYE_FIELD(b, teker4);
    DEVRIYE_FIELD(b, maxKacOlsun);
    DEVRIYE_FIELD(b, hizArtisKacOlsun);
    DEVRIYE_FIELD(b, arabaHP);
    DEVRIYE_FIELD(b, arrow);
    DEVRIYE_FIELD(b, smoke);
    DEVRIYE_FIELD(b, cam1);
    DEVRIYE_FIELD(b, cam2);
    DEVRIYE_FIELD(b, canvasUI);
    DEVRIYE_FIELD(b, busted);
}

void SucluCar::update() { drive(engine().time().deltaTime()); }

void SucluCar::drive(float dt) {
    if (!tekerYeni)
        for (eng::Object* wheel : {teker1, teker2, teker3, teker4})
            if (wheel) wheel->rotate(eng::kRight, kWheelSpin * dt);
    speed = approachTopSpeed(speed, maxSpeed, hizArtis, dt);
    followRoute(object(), waypoints, current, speed, WPradius, DonusHizi, dt);
}

void SucluCar::onTriggerEnter(const eng::Contact& contact) {
    if (!isPlayer(contact)) return;
    maxSpeed = maxKacOlsun;
    hizArtis = hizArtisKacOlsun;
}

void SucluCar::onCollisionEnter(const eng::Contact& contact) {
    if (!isPlayer(contact)) return;
    arabaHP -= 1;
    // Exactly zero: a suspect is caught once, and one with a fractional count never.
    if (arabaHP == 0) startRoutine(Busted());
}

eng::Routine SucluCar::Busted() {
    if (smoke) smoke->play();
    show(arrow, false);
    tekerYeni = true;
    show(cam1, false);
    show(cam2, true);
    show(canvasUI, false);
    show(busted, true);
    engine().setTimeScale(kBustedTimeScale);
    co_await eng::wait(kBustedSeconds);
    show(cam1, true);
    show(cam2, false);
    show(canvasUI, true);
    show(busted, false);
    engine().setTimeScale(1);
}

void SucluCar2::onCollisionEnter(const eng::Contact&) { eng::Log::diagnostic("a"); }

}  // namespace game
