#pragma once
// The two analogue gauges of the HUD. Each needle class keeps the one needle registered last, so
// the body that measures the speed can drive it without a reference; the second gauge turns a
// third as fast over the same sweep.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
class Rigidbody;
}

namespace game {

template <int Gauge>
class SpeedNeedle : public eng::Component {
public:
    static void bind(eng::Binder<SpeedNeedle>&) {}

    static inline float minAngle = 227.8f;  // degrees, at or below the lowest speed
    static inline float maxAngle = -313.f;  // at or above the highest
    static inline SpeedNeedle* thisSpeedo = nullptr;

    // Turns the registered needle to `speed` between min and max.
    static void ShowSpeed(float speed, float min, float max);

    void onStart() override { thisSpeedo = this; }
    // A needle of an unloaded scene must not be driven by the next one.
    void onDestroy() override {
        if (thisSpeedo == this) thisSpeedo = nullptr;
    }
};

using Gosterge = SpeedNeedle<1>;
using Gosterge2 = SpeedNeedle<2>;

extern template class SpeedNeedle<1>;
extern template class SpeedNeedle<2>;

// On the car body: measures its speed each frame and drives both needles. Switched off in the
// garage, where the car stands on the turntable.
class GostergeObje : public eng::Component {
public:
    static void bind(eng::Binder<GostergeObje>& b);

    static constexpr float kGaugeTop = 200;   // m/s at the first needle's last stop
    static constexpr float kGauge2Top = 600;

    eng::Rigidbody* rb = nullptr;
    float hizSpeed = 0;  // kept for the scene files; nothing reads it

    void onStart() override;
    void update() override;

private:
    float speed() const;
};

}  // namespace game
