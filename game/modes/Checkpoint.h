#pragma once
// Checkpoint races: the track of the current race with its random start (`CheckpointLevels`),
// the finish that pays and ends the race (`Checkpoint`), the next race (`CheckpointGenel`), and
// the two helpers a track needs: its own start points and HUD target (`Parkur`), and the
// distance read-out (`HedefMesafe`).
#include <array>

#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"
#include "packages/vehicle/CarController.h"

namespace game {

class ArabaCrash;
class AdsOwn;
class TargetArrow;

// The race's three starts: the car's point (scene fields spawn1 .. spawn3) and its driver's
// beside it (spawn1C .. spawn3C). The race draws one of them; each track moves them onto its own.
struct RaceStarts {
    static constexpr int kStarts = 3;
    std::array<eng::Object*, kStarts> cars{};
    std::array<eng::Object*, kStarts> drivers{};
};

template <class T>
void bindRaceStarts(eng::Binder<T>& b) {
    using Points = std::array<eng::Object*, RaceStarts::kStarts>;
    b.fields("spawn", static_cast<Points T::*>(&RaceStarts::cars)).required();
    b.fields("spawn%C", static_cast<Points T::*>(&RaceStarts::drivers)).required();
}

class CheckpointLevels : public eng::Component, public RaceStarts {
public:
    static void bind(eng::Binder<CheckpointLevels>& b);
    static constexpr int kTracks = 22;
    static constexpr int kLastRace = 20;  // showing it starts the sequence again

    eng::Object* loading = nullptr;
    eng::SoundSource* click = nullptr;
    std::array<eng::Object*, kTracks> games{};  // "Level1Game" .. "Level22Game"
    int sayi = 0;  // the start drawn: 0 .. 2 a start point, 3 where the scene put the car
    eng::Object* CharacterMain = nullptr;
    eng::Object* CarMain = nullptr;
    eng::Object* RateUsMenu = nullptr;

    void onStart() override;

private:
    void showTrack();
    void placeAtStart();
};

class Checkpoint : public eng::Component {
public:
    static void bind(eng::Binder<Checkpoint>& b);

    int sayi = 0;
    eng::Object* kendi = nullptr;
    eng::SoundSource* ses = nullptr;
    int VerilecekCoin = 0;
    eng::Label* coinText = nullptr;
    eng::Object* FinishMenu = nullptr;
    pkg::CarController* car = nullptr;
    ArabaCrash* crashScript = nullptr;
    AdsOwn* AdsScript = nullptr;

    void onTriggerEnter(const eng::Contact& contact) override;
};

class CheckpointGenel : public eng::Component {
public:
    static void bind(eng::Binder<CheckpointGenel>& b);
    eng::Object* Loading = nullptr;
    void NextLevel();
};

// Shows the HUD's distance from the car to a target, in whole metres.
class HedefMesafe : public eng::Component {
public:
    static void bind(eng::Binder<HedefMesafe>& b);
    eng::Label* label = nullptr;
    eng::Object* car = nullptr;
    eng::Object* target = nullptr;
    void update() override;

private:
    int shown_ = -1;  // metres on the label, so it is rewritten only when they change
};

// One track. When it is shown it puts the car and the driver on its own first start, moves the
// race's three start points onto its own, and aims the HUD at its finish.
class Parkur : public eng::Component, public RaceStarts {
public:
    static void bind(eng::Binder<Parkur>& b);
    eng::Object* car = nullptr;
    eng::Object* karakter = nullptr;
    eng::Object* finish = nullptr;
    HedefMesafe* distance = nullptr;
    TargetArrow* arrow = nullptr;
    void onEnable() override;
};

}  // namespace game
