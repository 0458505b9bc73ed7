/*
 * Moves a traffic car along its route each frame and turns trigger contacts into a request to
 * hold. The contact callbacks set or clear hizEvet, drive copies it into hiz at the end of its
 * step, and the next step brakes or accelerates by it. The stop and release handlers bypass that
 * path by writing maxSpeed and speed directly.
 */
#include "game/traffic/Waypoints.h"

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "game/Tags.h"

namespace game {

namespace {

bool isDriver(const eng::Contact& c) {
    return c.other && (c.other->compareTag(tags::kPlayer) || c.other->compareTag(tags::kOyuncu));
}

bool holdsCar(const eng::Contact& c) {
    if (!c.other) return false;
    const std::string& tag = c.other->tag();
    return tag == tags::kBotCar || tag == tags::kOyuncu || tag == tags::kPlayer || tag == tags::kHuman ||
           tag == tags::kTrafikDur;
}

}  // namespace

void Waypoints::bind(eng::Binder<Waypoints>& b) {
    b.field("hiz", &Waypoints::hiz)
        .field("waypoints", &Waypoints::waypoints)
        .field("current", &Waypoints::current)
        .field("maxSpeed", &Waypoints::maxSpeed)
        .field("speed", &Waypoints::speed)
        .field("DonusHizi", &Waypoints::DonusHizi)
        .field("tekerYeni", &Waypoints::tekerYeni)
        .field("hizEvet", &Waypoints::hizEvet)
        .field("horn", &Waypoints::horn)
        .field("sayi", &Waypoints::sayi)
        .handler("ArabayiDurdur", &Waypoints::ArabayiDurdur)
        .handler("TekeriDurdur", &Waypoints::TekeriDurdur)
        .handler("ArabaHareketEt", &Waypoints::ArabaHareketEt)
        .handler("TekeriHareketEt", &Waypoints::TekeriHareketEt);
}

void Waypoints::ArabayiDurdur() {
    // Both must go to zero: speed for a stop without braking, maxSpeed so that drive has no top
    // speed to climb back to.
    maxSpeed = 0;
    speed = 0;
}

void Waypoints::TekeriDurdur() { tekerYeni = true; }

void Waypoints::ArabaHareketEt() { maxSpeed = kReleasedTopSpeed; }

void Waypoints::TekeriHareketEt() { tekerYeni = false; }

void Waypoints::update() { drive(engine().time().deltaTime()); }

void Waypoints::drive(float dt) {
    if (hiz) {
        // From 20 units/s the car stands after 0.8 s; the clamp keeps the last step from driving
        // it backwards.
        speed -= kBraking * dt;
        if (speed <= 0) speed = 0;
    } else {
        speed = approachTopSpeed(speed, maxSpeed, hizArtis, dt);
    }
    followRoute(object(), waypoints, current, speed, WPradius, DonusHizi, dt, memory_);
    hiz = hizEvet;
}

void Waypoints::onTriggerEnter(const eng::Contact& contact) {
    if (!isDriver(contact)) return;
    hizEvet = true;
    tekerYeni = true;
    sayi = engine().random().range(0, 2);
    if (sayi == 0 && horn) horn->play();
}

void Waypoints::onTriggerStay(const eng::Contact& contact) {
    if (!holdsCar(contact)) return;
    hizEvet = true;
    tekerYeni = true;
}

void Waypoints::onTriggerExit(const eng::Contact& contact) {
    if (!holdsCar(contact)) return;
    // One body leaving clears the hold even while another still touches; the other's next stay
    // callback sets it again.
    hizEvet = false;
    tekerYeni = false;
}

}  // namespace game
