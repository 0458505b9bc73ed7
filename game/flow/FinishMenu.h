#pragma once
// Sits on a finish panel: four seconds of game time after the panel first shows, the game
// freezes, leaving the car time to roll to a stop behind the panel.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class FinishMenu : public eng::Component {
public:
    static void bind(eng::Binder<FinishMenu>&) {}

    void onStart() override { startRoutine(freezeLater()); }

private:
    eng::Routine freezeLater();
};

}  // namespace game
