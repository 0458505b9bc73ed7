#pragma once
// Traffic lights: an endless timed cycle of lamp pairs that also shifts the light's stop zone in
// and out of the lane it governs. The two variants run the same timing in opposite phase.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace game {

enum class LightStart { Red, Green };

template <LightStart Start>
class TrafficLight : public eng::Component {
public:
    static void bind(eng::Binder<TrafficLight>& b);

    static constexpr double kMainPhase = 10;   // seconds of red, and of green
    static constexpr double kYellowPhase = 2;
    static constexpr float kZoneInLane = 2.64f;   // stop zone's local z while the lane must stop
    static constexpr float kZoneOutOfLane = 7.37f;

    eng::Object* red = nullptr;
    eng::Object* red2 = nullptr;
    eng::Object* yellow = nullptr;
    eng::Object* yellow2 = nullptr;
    eng::Object* green = nullptr;
    eng::Object* green2 = nullptr;
    eng::Object* TrafikDur = nullptr;

    void onStart() override { startRoutine(Cycle()); }

private:
    eng::Routine Cycle();
};

using TrafikIsik = TrafficLight<LightStart::Red>;
using TrafikIsik2 = TrafficLight<LightStart::Green>;

extern template class TrafficLight<LightStart::Red>;
extern template class TrafficLight<LightStart::Green>;

}  // namespace game
