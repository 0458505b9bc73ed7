#include "game/traffic/SucluCar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/Tags.h"
#include "game/traffic/RouteFollower.h"
#include "game/traffic/Waypoints.h"

namespace game {

namespace {

void show(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

bool isPlayer(const eng::Contact& c) { return c.other && c.other->compareTag(tags::kPlayer); }

// Around traffic cars. Centre to centre: closer than kPassingGap side by side, two cars touch.
constexpr float kLookAhead = 10;     // metres, beyond a car length ...
constexpr float kLookAheadTime = 1;  // ... plus this many seconds at the current speed
constexpr float kCarLength = 4.6f;
constexpr float kPassingGap = 2.3f;
constexpr float kSwerveSpeed = 6;  // m/s sideways
constexpr float kHeadway = 0.8f;   // seconds behind a car it cannot pass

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

void SucluCar::onStart() {
    // Every traffic car ahead at once must not grow the list in the middle of a chase.
    std::size_t cars = 0;
    scene().forEachComponent<Waypoints>([&](const Waypoints&) { ++cars; });
    nearby_.reserve(cars);
}

void SucluCar::update() { drive(engine().time().deltaTime()); }

void SucluCar::drive(float dt) {
    if (!tekerYeni)
        for (eng::Object* wheel : {teker1, teker2, teker3, teker4})
            if (wheel) wheel->rotate(eng::kRight, kWheelSpin * dt);
    speed = approachTopSpeed(speed, maxSpeed, hizArtis, dt);
    const eng::Vec3 swerve = avoidTraffic(dt);
    followRoute(object(), waypoints, current, speed, WPradius, DonusHizi, dt, memory_);
    if (swerve != eng::Vec3(0)) object().setPosition(object().position() + swerve);
}

eng::Vec3 SucluCar::avoidTraffic(float dt) {
    const eng::Vec3 at = object().position(), nose = object().forward(), right = object().right();
    const float reach = kCarLength + kLookAhead + speed * kLookAheadTime;
    std::vector<Nearby>& cars = nearby_;
    cars.clear();
    scene().forEachComponent<Waypoints>([&](const Waypoints& car) {
        if (!car.isActiveAndEnabled() || &car.object() == &object()) return;
        const eng::Vec3 offset = car.object().position() - at;
        const float ahead = glm::dot(offset, nose);
        if (ahead > 0 && ahead < reach) cars.push_back({ahead, glm::dot(offset, right)});
    });
    const Nearby* blocker = nullptr;
    for (const Nearby& c : cars)
        if (std::fabs(c.side) < kPassingGap && (!blocker || c.ahead < blocker->ahead)) blocker = &c;
    if (!blocker) return eng::Vec3(0);

    // A side is free when no car ahead stands in the lane next to the blocker on that side.
    const auto sideFree = [&](float direction) {
        for (const Nearby& c : cars) {
            const float across = (c.side - blocker->side) * direction;
            if (across > 0.5f && across < 2 * kPassingGap) return false;
        }
        return true;
    };
    const float preferred = blocker->side > 0 ? -1.f : 1.f;  // away from where the blocker sits
    for (float direction : {preferred, -preferred})
        if (sideFree(direction)) return right * (direction * kSwerveSpeed * dt);
    speed = std::min(speed, std::max(0.f, blocker->ahead - kCarLength) / kHeadway);
    return eng::Vec3(0);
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
