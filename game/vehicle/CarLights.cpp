/*
 * Drives the car's lamps by timed routines and by events. The light bar and the signal lamps run
 * coroutines that start when their component is enabled. Braking and reversing take two stages:
 * DrivingSignals watches the car and raises an event when either state changes, and FrenSystem
 * offers the handlers that show or hide the matching lights.
 */
#include "game/vehicle/CarLights.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/vehicle/PlayerCar.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/DriveInput.h"

namespace game {

namespace {

void show(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void Lamps2::bind(eng::Binder<Lamps2>& b) {
    b.field("redLight1", &Lamps2::redLight1)
        .field("redLight2", &Lamps2::redLight2)
        .field("redLight3", &Lamps2::redLight3)
        .field("blueLight1", &Lamps2::blueLight1)
        .field("blueLight2", &Lamps2::blueLight2)
        .field("blueLight3", &Lamps2::blueLight3)
        .field("redLightSmall", &Lamps2::redLightSmall)
        .field("blueLightSmall", &Lamps2::blueLightSmall);
}

eng::Routine Lamps2::Cycle() {
    // Each step hides the lamps the previous one lit, so the first step clears what the third left
    // on: red 3 and blue 1. A full round takes 0.3 s.
    show(redLight3, false);
    show(redLight1, true);
    show(blueLight3, true);
    show(blueLight1, false);
    show(redLightSmall, false);
    show(blueLightSmall, true);
    co_await eng::wait(kStep);

    show(redLight1, false);
    show(redLight2, true);
    show(blueLight2, true);
    show(blueLight3, false);
    show(blueLightSmall, false);
    show(redLightSmall, true);
    co_await eng::wait(kStep);

    // The small lamps stay as the second step left them.
    show(redLight2, false);
    show(redLight3, true);
    show(blueLight1, true);
    show(blueLight2, false);
    co_await eng::wait(kStep);

    // The round repeats by starting a fresh routine, after which this one ends.
    startRoutine(Cycle());
}

void FrenSystem::bind(eng::Binder<FrenSystem>& b) {
    b.field("solFren", &FrenSystem::solFren)
        .field("sagFren", &FrenSystem::sagFren)
        .field("solReverse", &FrenSystem::solReverse)
        .field("sagReverse", &FrenSystem::sagReverse)
        .handler("FrenButon", &FrenSystem::FrenButon)
        .handler("FrenButonBirak", &FrenSystem::FrenButonBirak)
        .handler("ReverseON", &FrenSystem::ReverseON)
        .handler("ReverseOFF", &FrenSystem::ReverseOFF);
}

void FrenSystem::onStart() {
    const std::string car = playerCarPath(*this);
    // With no player car path the lights keep the objects they already hold.
    if (car.empty()) return;
    bindPlayerCarPart(*this, car, "Lights/SolFren", solFren);
    bindPlayerCarPart(*this, car, "Lights/SagFren", sagFren);
    bindPlayerCarPart(*this, car, "Lights/ReverseSol", solReverse);
    bindPlayerCarPart(*this, car, "Lights/ReverseSag", sagReverse);
}

void FrenSystem::FrenButon() {
    show(solFren, true);
    show(sagFren, true);
}

void FrenSystem::FrenButonBirak() {
    show(solFren, false);
    show(sagFren, false);
}

void FrenSystem::ReverseON() {
    show(solReverse, true);
    show(sagReverse, true);
}

void FrenSystem::ReverseOFF() {
    show(solReverse, false);
    show(sagReverse, false);
}

void DrivingSignals::bind(eng::Binder<DrivingSignals>& b) {
    b.field("car", &DrivingSignals::car)
        .field("onBrake", &DrivingSignals::onBrake)
        .field("onBrakeRelease", &DrivingSignals::onBrakeRelease)
        .field("onReverse", &DrivingSignals::onReverse)
        .field("onReverseEnd", &DrivingSignals::onReverseEnd);
}

void DrivingSignals::onStart() {
    const std::string path = playerCarPath(*this);
    if (path.empty()) return;
    eng::Object* o = scene().find(path);
    // The existing reference is replaced only if the object exists and carries a controller;
    // otherwise car stays as it was, and update does nothing while it is null.
    if (auto* found = o ? o->get<pkg::CarController>() : nullptr) car = found;
}

void DrivingSignals::update() {
    if (!car) return;
    // Held at a standstill the brake pedal drives backwards; its lights stay on all the same.
    const bool reversing = car->speedKmh() < -kReversingKmh;
    // Any brake input above zero counts, and a car without an input counts as not braking.
    const bool braking = car->input && car->input->brake() > 0;
    // Events fire on changes only. Both states begin as false, so a brake already held on the
    // first update raises onBrake once and then stays quiet until release. Backwards, 0.3 km/h
    // still counts as standing while 0.6 raises onReverse.
    if (braking != braking_) (braking ? onBrake : onBrakeRelease).invoke();
    if (reversing != reversing_) (reversing ? onReverse : onReverseEnd).invoke();
    // Stored after both comparisons, which need the previous frame's values.
    braking_ = braking;
    reversing_ = reversing;
}

void SignalBlink::bind(eng::Binder<SignalBlink>& b) {
    b.field("lamps", &SignalBlink::lamps).field("interval", &SignalBlink::interval);
}

eng::Routine SignalBlink::Flash() {
    // Runs without an end, and the wait in each pass is what hands control back to the engine. At
    // an interval of 0.4 s the lamps are lit for 0.4 s and dark for 0.4 s; a changed interval
    // applies from the next wait.
    for (bool lit = true;; lit = !lit) {
        for (eng::Object* lamp : lamps) show(lamp, lit);
        co_await eng::wait(interval);
    }
}

}  // namespace game
