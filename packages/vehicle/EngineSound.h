#pragma once
// The engine's drone, its pitch following the revs: the driven wheels' speed through a simple
// five-speed gearbox that shifts up near the red line and down well below it.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
class SoundSource;
}

namespace pkg {

class CarController;

class EngineSound : public eng::Component {
public:
    static void bind(eng::Binder<EngineSound>& b);

    CarController* car = nullptr;
    eng::SoundSource* sound = nullptr;  // the SoundSource on this object when not set
    float idleRpm = 850;
    float redlineRpm = 6000;
    float recordedRpm = 1800;  // the revs the recorded drone plays at, at pitch 1

    int gear() const { return gear_; }  // 1 .. 5
    float rpm() const { return rpm_; }

    void onStart() override;
    void update() override;

private:
    float revsAt(float kmh) const;  // in the current gear

    int gear_ = 1;
    float rpm_ = 0;
};

}  // namespace pkg
