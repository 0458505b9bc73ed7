/*
 * Carries a parking level from the menu to its result. The menu side hides the covers of unlocked
 * levels, and play() saves the chosen number, which the gameplay scene reads back to switch on
 * that level's object. There ParkGorevi times how long the car stands in the spot, while an
 * obstacle reports a touch to the task above it. The first result sets over_ and shuts out the
 * other; a win also writes the key that uncovers the next level.
 */
#include "game/modes/Parking.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/Tags.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"

namespace game {

namespace {

// The first four unlock keys were only ever written as 1; later ones count any positive value.
bool unlocks(int keyNumber, std::int32_t value) { return keyNumber <= 4 ? value == 1 : value > 0; }

bool isPlayer(const eng::Contact& contact) { return contact.other && contact.other->tag() == tags::kPlayer; }

}  // namespace

void ParkingLevels::bind(eng::Binder<ParkingLevels>& b) {
    DEVRIYE_FIELD(b, loading).required();
    DEVRIYE_FIELD(b, click).required();
    b.fields("Level%", &ParkingLevels::covers, 2);
    b.fields("Level%Game", &ParkingLevels::games);
    b.handlers("Level%Play", kLevels, &ParkingLevels::play);
}

void ParkingLevels::onStart() {
    if (scene().name() == kMenuScene) uncoverUnlocked();
    else showChosenLevel();
}

void ParkingLevels::uncoverUnlocked() {
    const eng::PrefStore& prefs = engine().prefs();
    // Cover k hides level k + 2 and is opened by the key that winning level k + 1 writes. Winning
    // level 3 writes kLevelN[2], and covers[2], "Level4", is hidden.
    for (std::size_t k = 0; k < covers.size(); ++k)
        if (unlocks(static_cast<int>(k) + 1, keys::get(prefs, keys::kLevelN[k])) && covers[k]) covers[k]->setActive(false);
}

void ParkingLevels::showChosenLevel() {
    const std::int32_t chosen = keys::get(engine().prefs(), keys::kLevelPlayNew);
    for (std::size_t k = 0; k < games.size(); ++k)
        if (chosen == static_cast<std::int32_t>(k) + 1 && games[k]) games[k]->setActive(true);
}

void ParkingLevels::play(int level) {
    loading->setActive(true);
    click->play();
    // Saved before the load, because showChosenLevel() reads it in the gameplay scene.
    keys::set(engine().prefs(), keys::kLevelPlayNew, level);
    engine().loadSceneAsync(kGameplayScene);
}

void Park1::bind(eng::Binder<Park1>& b) { DEVRIYE_FIELD(b, ok); }

void Park1::onTriggerStay(const eng::Contact& contact) {
    if (isPlayer(contact)) ok = true;
}

void Park1::onTriggerExit(const eng::Contact& contact) {
    if (isPlayer(contact)) ok = false;
}

void ParkGorevi::bind(eng::Binder<ParkGorevi>& b) {
    DEVRIYE_FIELD(b, level);
    DEVRIYE_FIELD(b, spot).required();
    DEVRIYE_FIELD(b, car).required();
    DEVRIYE_FIELD(b, start).required();
    DEVRIYE_FIELD(b, finishMenu).required();
    DEVRIYE_FIELD(b, failMenu).required();
    DEVRIYE_FIELD(b, ses);
    DEVRIYE_FIELD(b, holdSeconds);
    DEVRIYE_FIELD(b, maxSpeedKmh);
    DEVRIYE_FIELD(b, held);
}

void ParkGorevi::onStart() {
    car->object().setPositionAndRotation(start->position(), start->rotation());
}

void ParkGorevi::fixedUpdate() {
    if (over_) return;
    // Speed is compared without its sign, so slow reversing counts too. The corner test runs only
    // when the two cheaper checks pass.
    const bool parked = spot->ok && std::abs(car->speedKmh()) < maxSpeedKmh && carInsideSpot();
    // The time must be unbroken: one step out of place after 1.9 seconds starts again from 0.
    held = parked ? held + subsystem<eng::Time>().fixedDeltaTime() : 0;
    if (held >= holdSeconds) win();
}

// Every corner of the car's body, seen from above, within the spot's volume.
bool ParkGorevi::carInsideSpot() const {
    const auto* body = car->object().get<eng::BoxCollider>();
    const auto* area = spot->object().get<eng::BoxCollider>();
    // Without a box collider on both objects the car never counts as inside.
    if (!body || !area) return false;
    const eng::Object& c = car->object();
    const eng::Object& s = spot->object();
    const eng::Vec3 half = body->size * 0.5f, areaHalf = area->size * 0.5f;
    for (float x : {-half.x, half.x})
        for (float z : {-half.z, half.z}) {
            // Each corner goes from the car's space through the world into the spot's, so both may
            // be turned at any angle. Height is not compared.
            const eng::Vec3 world = c.transformPoint(body->center + eng::Vec3(x, 0, z));
            const eng::Vec3 local = s.inverseTransformPoint(world) - area->center;
            if (std::abs(local.x) > areaHalf.x || std::abs(local.z) > areaHalf.z) return false;
        }
    return true;
}

void ParkGorevi::win() {
    over_ = true;
    if (ses) ses->play();
    finishMenu->setActive(true);
    car->canControl = false;
    // Levels 1 to 20 unlock a successor; level 21 has none. Level 20 writes kLevelN[19], the last
    // cover's key.
    if (level >= 1 && level < ParkingLevels::kLevels) keys::set(engine().prefs(), keys::kLevelN[static_cast<std::size_t>(level) - 1], 1);
}

void ParkGorevi::fail() {
    if (over_) return;
    over_ = true;
    failMenu->setActive(true);
    car->canControl = false;
}

void Engel::touched(const eng::Contact& contact) {
    if (!isPlayer(contact)) return;
    // Searches from the parent upwards and stops at the nearest task; with none above, the touch
    // does nothing.
    for (eng::Object* o = object().parent(); o; o = o->parent())
        if (auto* task = o->get<ParkGorevi>()) {
            task->fail();
            return;
        }
}

}  // namespace game
