/*
 * Gives the engine sound its pitch from the speed of the driven wheels. Each frame that speed
 * picks a gear, the gear turns it into revs, and the revs set the pitch. The gears exist only for
 * the sound here; nothing is sent back to the car.
 */
#include "packages/vehicle/EngineSound.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Object.h"
#include "packages/vehicle/CarController.h"

namespace pkg {

namespace {

// Road speed at the red line in each gear, km/h.
constexpr std::array<float, 5> kGearTopKmh{42, 74, 108, 146, 195};
// The gap between the two shares stops the gearbox hunting: first gear shifts up above 38.64 km/h
// (42 * 0.92), but second drops back only below 29.4 (42 * 0.7).
constexpr float kUpshiftShare = 0.92f;    // of the gear's top speed
constexpr float kDownshiftShare = 0.7f;   // of the gear below's top speed

}  // namespace

void EngineSound::bind(eng::Binder<EngineSound>& b) {
    b.field("car", &EngineSound::car)
        .field("sound", &EngineSound::sound)
        .field("idleRpm", &EngineSound::idleRpm)
        .field("redlineRpm", &EngineSound::redlineRpm)
        .field("recordedRpm", &EngineSound::recordedRpm);
}

void EngineSound::onStart() {
    if (!sound) sound = object().get<eng::SoundSource>();
    rpm_ = idleRpm;
}

float EngineSound::revsAt(float kmh) const {
    const float top = kGearTopKmh[std::size_t(gear_ - 1)];
    // In second gear 37 of 74 km/h gives half the red line. The lower bound keeps a standing car
    // idling; idleRpm must not exceed redlineRpm.
    return std::clamp(redlineRpm * kmh / top, idleRpm, redlineRpm);
}

void EngineSound::update() {
    // Reversing revs the engine like driving forwards, and without a car it idles.
    const float kmh = car ? std::fabs(car->drivenWheelKmh()) : 0.f;
    const auto top = [](int gear) { return kGearTopKmh[std::size_t(gear - 1)]; };
    while (gear_ < int(kGearTopKmh.size()) && kmh > top(gear_) * kUpshiftShare) ++gear_;
    while (gear_ > 1 && kmh < top(gear_ - 1) * kDownshiftShare) --gear_;
    rpm_ = revsAt(kmh);
    // The sample plays at its natural pitch when the revs equal recordedRpm, which must not be 0.
    if (sound) sound->setPitch(rpm_ / recordedRpm);
}

}  // namespace pkg
