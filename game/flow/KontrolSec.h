#pragma once
// The control chooser: on the first entry into the gameplay scene the game stops and asks how to
// steer. The pause panel's "Controls" opens it again.
#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "packages/vehicle/DriveInput.h"

namespace game {

class KontrolSec1 : public eng::Component {
public:
    static void bind(eng::Binder<KontrolSec1>& b);

    eng::Object* obje1 = nullptr;       // the chooser panel
    eng::Object* siyahEkran = nullptr;  // the fade shown as play begins
    eng::SoundSource* click = nullptr;

    void onStart() override;
    void DireksiyonSec() { choose(pkg::MobileControl::SteeringWheel); }
    void ArrowSec() { choose(pkg::MobileControl::TouchButtons); }
    void GyroSec() { choose(pkg::MobileControl::Tilt); }

private:
    void choose(pkg::MobileControl mode);
    void run(bool running);
};

}  // namespace game
