/*
 * Each light is one routine that waits, hides one lamp pair and shows the next, then starts itself
 * afresh for another round. The starting colour is fixed at compile time and only decides which
 * pair counts as first, so both variants share one body. No step sets up the opening state: the
 * scene must begin with the first pair lit, the others dark and the zone placed to match.
 */
#include "game/traffic/TrafficLight.h"

#include "engine/core/Object.h"

namespace game {

namespace {

void show(eng::Object* a, eng::Object* b, bool shown) {
    if (a) a->setActive(shown);
    if (b) b->setActive(shown);
}

void setZoneZ(eng::Object* zone, float z) {
    if (!zone) return;
    eng::Vec3 p = zone->localPosition();
    p.z = z;
    zone->setLocalPosition(p);
}

}  // namespace

template <LightStart Start>
void TrafficLight<Start>::bind(eng::Binder<TrafficLight>& b) {
    b.field("red", &TrafficLight::red)
        .field("red2", &TrafficLight::red2)
        .field("yellow", &TrafficLight::yellow)
        .field("yellow2", &TrafficLight::yellow2)
        .field("green", &TrafficLight::green)
        .field("green2", &TrafficLight::green2)
        .field("TrafikDur", &TrafficLight::TrafikDur);
}

template <LightStart Start>
eng::Routine TrafficLight<Start>::Cycle() {
    constexpr bool startsRed = Start == LightStart::Red;
    // The pair the scene starts with, and the one that takes over half a cycle later.
    eng::Object* first = startsRed ? red : green;
    eng::Object* first2 = startsRed ? red2 : green2;
    eng::Object* second = startsRed ? green : red;
    eng::Object* second2 = startsRed ? green2 : red2;
    const float zoneWithFirst = startsRed ? kZoneInLane : kZoneOutOfLane;
    const float zoneWithSecond = startsRed ? kZoneOutOfLane : kZoneInLane;

    // One round lasts 10 + 2 + 10 + 2 = 24 seconds.
    co_await eng::wait(kMainPhase);
    show(first, first2, false);
    show(yellow, yellow2, true);
    co_await eng::wait(kYellowPhase);
    show(yellow, yellow2, false);
    show(second, second2, true);
    // The zone moves only when a main pair lights, so it keeps its place through yellow: a light
    // that starts red holds it at 2.64 until second 12, then at 7.37 until second 24.
    setZoneZ(TrafikDur, zoneWithSecond);
    co_await eng::wait(kMainPhase);
    show(second, second2, false);
    show(yellow, yellow2, true);
    co_await eng::wait(kYellowPhase);
    show(yellow, yellow2, false);
    show(first, first2, true);
    setZoneZ(TrafikDur, zoneWithFirst);
    // Lamps and zone are back as the round found them, so a new routine can repeat it and this one
    // ends.
    startRoutine(Cycle());
}

// The template's bodies are visible only here, so both variants must be instantiated here for the
// header's extern declarations to link.
template class TrafficLight<LightStart::Red>;
template class TrafficLight<LightStart::Green>;

}  // namespace game
