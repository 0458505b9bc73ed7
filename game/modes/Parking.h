#pragma once
// Parking levels: the level list of the menu and the chosen level in the gameplay scene
// (`ParkingLevels`), the parking spot (`Park1`), and the rule that wins or fails a level
// (`ParkGorevi`, with `Engel` on everything the car must not touch).
#include <array>

#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "packages/vehicle/CarController.h"

namespace game {

class ParkingLevels : public eng::Component {
public:
    static void bind(eng::Binder<ParkingLevels>& b);
    static constexpr int kLevels = 21;

    eng::Object* loading = nullptr;
    eng::SoundSource* click = nullptr;
    std::array<eng::Object*, kLevels - 1> covers{};  // "Level2" .. "Level21": level 1 is always open
    std::array<eng::Object*, kLevels> games{};       // "Level1Game" .. "Level21Game"

    void onStart() override;
    void play(int level);

private:
    void uncoverUnlocked();
    void showChosenLevel();
};

class Park1 : public eng::Component {
public:
    static void bind(eng::Binder<Park1>& b);
    bool ok = false;  // the player car is in the spot's volume
    void onTriggerStay(const eng::Contact& contact) override;
    void onTriggerExit(const eng::Contact& contact) override;
};

// One parking level's rule. Won when the whole police car stands inside the spot, slower than
// `maxSpeedKmh`, for `holdSeconds` on end: the finish panel shows, control is taken away and the
// next level is unlocked. Failed when the car touches one of the level's `Engel`: the crash
// panel shows and control is taken away. At set-up it puts the car on the level's start.
class ParkGorevi : public eng::Component {
public:
    static void bind(eng::Binder<ParkGorevi>& b);

    int level = 1;  // 1 .. 21
    Park1* spot = nullptr;
    pkg::CarController* car = nullptr;
    eng::Object* start = nullptr;
    eng::Object* finishMenu = nullptr;
    eng::Object* failMenu = nullptr;
    eng::SoundSource* ses = nullptr;
    float holdSeconds = 2;
    float maxSpeedKmh = 1;
    float held = 0;  // seconds the car has stood parked so far

    void onStart() override;
    void fixedUpdate() override;
    void fail();
    bool finished() const { return over_; }

private:
    bool carInsideSpot() const;
    void win();
    bool over_ = false;
};

// A cone, barrier or parked car of a parking level: touching it with the police car fails the
// level it belongs to.
class Engel : public eng::Component {
public:
    static void bind(eng::Binder<Engel>&) {}
    void onTriggerEnter(const eng::Contact& contact) override { touched(contact); }
    void onCollisionEnter(const eng::Contact& contact) override { touched(contact); }

private:
    void touched(const eng::Contact& contact);
};

}  // namespace game
