#pragma once
// Drains a bar over a level's time, one step per second of game time, so pausing holds it.
// Running out changes nothing else: the level decides what time means.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

class Countdown : public eng::Component {
public:
    static void bind(eng::Binder<Countdown>& b);

    eng::Image* loading = nullptr;  // its fill is the share of the time left
    int minutes = 0;
    int sec = 0;           // within the current minute
    int totalSeconds = 0;  // raised by the level's time at set-up
    int TOTAL_SECONDS = 0;

    void onStart() override;
    void update() override;

private:
    eng::Routine everySecond();
    eng::RoutineId ticking_ = 0;
};

}  // namespace game
