#pragma once
// What a mission asks of the player: suspects to catch and gates to drive through. Each mission
// object carries one goal; the goal counts what is done on the HUD and wins the mission when all
// is done, once the last busted scene has played out.
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"
#include "game/modes/Missions.h"
#include "game/traffic/SucluCar.h"

namespace game {

// A patrol gate: done, and hidden, once the police car drives through it.
class GorevKapisi : public eng::Component {
public:
    static void bind(eng::Binder<GorevKapisi>& b);
    void onTriggerEnter(const eng::Contact& contact) override;
};

class GorevHedef : public eng::Component {
public:
    static void bind(eng::Binder<GorevHedef>& b);

    std::vector<SucluCar*> suspects;
    std::vector<eng::Object*> gates;
    eng::Label* counter = nullptr;
    LevelsOyun* levels = nullptr;

    void onStart() override;
    void update() override;

private:
    int done() const;
    int target() const { return static_cast<int>(suspects.size() + gates.size()); }
    void showCount();
    std::string word_;  // what is counted, in the stored language
    int shown_ = 0;  // done, as the counter shows it
    float sinceDone_ = 0;
    bool won_ = false;
};

}  // namespace game
