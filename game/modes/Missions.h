#pragma once
// The mission mode: twenty numbered missions played in one scene that reloads itself for each,
// with a coin count of its own ("Coins", not the garage's "coin").
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

inline constexpr const char* kMissionMenuScene = "Menu";
inline constexpr const char* kMissionScene = "Gorev";

// Picks the mission from the two saved counters, shows its objects and labels and places the
// player; a win advances the counters, pays and reloads.
class LevelsOyun : public eng::Component {
public:
    static void bind(eng::Binder<LevelsOyun>& b);

    eng::Object* player = nullptr;
    eng::Label* levelBelirt = nullptr;
    eng::Label* coin = nullptr;
    eng::Label* killedEnemy = nullptr;
    eng::Object* loading = nullptr;
    eng::Object* Level1 = nullptr;
    eng::Object* Level2 = nullptr;
    eng::Object* Level3 = nullptr;
    eng::Object* Level4 = nullptr;
    eng::Object* Level5 = nullptr;
    eng::Object* Level6 = nullptr;
    eng::Object* Level7 = nullptr;
    eng::Object* Level8 = nullptr;
    eng::Object* Level9 = nullptr;
    eng::Object* Level10 = nullptr;
    eng::Object* Level11 = nullptr;
    eng::Object* Level12 = nullptr;
    eng::Object* Level13 = nullptr;
    eng::Object* Level14 = nullptr;
    eng::Object* Level15 = nullptr;
    eng::Object* Level16 = nullptr;
    eng::Object* Level17 = nullptr;
    eng::Object* Level18 = nullptr;
    eng::Object* Level19 = nullptr;
    eng::Object* Level20 = nullptr;

    void onStart() override;
    void LevelBasarili();
    void MainMenu();

private:
    eng::Object* level(int mission) const;
    void start(int mission);
};

// Shows the mission coins in the mission menu; elsewhere its labels keep what the scene says.
class Fps : public eng::Component {
public:
    static void bind(eng::Binder<Fps>& b);

    eng::Label* coin = nullptr;
    eng::Label* coin2 = nullptr;

    void onStart() override;
};

// The garage's way into the mission menu.
class GorevAc : public eng::Component {
public:
    static void bind(eng::Binder<GorevAc>& b);

    eng::Object* loading = nullptr;

    void Open();
};

// The mission menu: how many missions are won, and the ways to the missions and back to the garage.
class GorevMenu : public eng::Component {
public:
    static void bind(eng::Binder<GorevMenu>& b);

    eng::Object* loading = nullptr;
    eng::Label* progress = nullptr;
    std::vector<eng::Object*> wonMarks;  // one per mission, in order

    void onStart() override;
    void Play();
    void Back();
};

}  // namespace game
