#pragma once
// The police car's light bar chase, its brake and reversing lights, and the blinking of the
// signal lamps.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace pkg {
class CarController;
}

namespace game {

// Red lamps chase 1, 2, 3 while blue ones chase 3, 2, 1, one step every 0.1 s, for as long as
// its object is active; every activation starts again at the first step.
class Lamps2 : public eng::Component {
public:
    static void bind(eng::Binder<Lamps2>& b);

    static constexpr double kStep = 0.1;  // seconds of game time

    eng::Object* redLight1 = nullptr;
    eng::Object* redLight2 = nullptr;
    eng::Object* redLight3 = nullptr;
    eng::Object* blueLight1 = nullptr;
    eng::Object* blueLight2 = nullptr;
    eng::Object* blueLight3 = nullptr;
    eng::Object* redLightSmall = nullptr;
    eng::Object* blueLightSmall = nullptr;

    void onEnable() override { startRoutine(Cycle()); }

private:
    eng::Routine Cycle();
};

// Shows the player car's brake lights while the brake is held and its reversing lights while
// reversing is signalled; the driving controls call the handlers.
class FrenSystem : public eng::Component {
public:
    static void bind(eng::Binder<FrenSystem>& b);

    eng::Object* solFren = nullptr;
    eng::Object* sagFren = nullptr;
    eng::Object* solReverse = nullptr;
    eng::Object* sagReverse = nullptr;

    void onStart() override;

    void FrenButon();
    void FrenButonBirak();
    void ReverseON();
    void ReverseOFF();
};

// Tells the scene when the player's car starts and stops braking or reversing, whichever control
// does it (keyboard, gamepad or the on-screen pedal), so the lights can follow.
class DrivingSignals : public eng::Component {
public:
    static void bind(eng::Binder<DrivingSignals>& b);

    static constexpr float kReversingKmh = 0.5f;  // slower backwards counts as standing

    pkg::CarController* car = nullptr;  // the player's car, looked up at set-up
    eng::Event onBrake, onBrakeRelease, onReverse, onReverseEnd;

    void onStart() override;
    void update() override;

private:
    bool braking_ = false, reversing_ = false;
};

// Flashes the lamps below a signal light while it is shown, lit first, in step with the tick
// sound that starts with it. The panel shows and hides the signal object itself; only the lamps
// under it change here.
class SignalBlink : public eng::Component {
public:
    static void bind(eng::Binder<SignalBlink>& b);

    std::vector<eng::Object*> lamps;
    float interval = 0.4f;  // half of the tick sound's period

    void onEnable() override { startRoutine(Flash()); }

private:
    eng::Routine Flash();
};

}  // namespace game
