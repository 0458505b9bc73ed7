#pragma once
// The player's three views of the police car (close chase, cabin, far chase) with the models
// each view needs, the steering wheel's animation, the rear-view mirror's aim and a plain swap
// of two cameras.
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/anim/Animation.h"
#include "engine/render/RenderComponents.h"
#include "packages/vehicle/CarCamera.h"

namespace game {

class TorvikCamera : public eng::Component {
public:
    static void bind(eng::Binder<TorvikCamera>& b);

    static constexpr int kModeCount = 3;  // 0 close chase, 1 cabin, 2 far chase

    int sayi = 0;  // the mode shown
    eng::SoundSource* click = nullptr;
    eng::Camera* Camera1 = nullptr;  // the chase camera
    eng::Object* Camera2 = nullptr;  // the cabin camera
    pkg::CarCamera* script = nullptr;
    eng::Object* ThirdControl = nullptr;  // active while the driver is on foot
    eng::Object* Driver = nullptr;
    eng::Object* Dashboard = nullptr;
    eng::Object* SteeringIc = nullptr;
    eng::Object* SteeringIcCamera = nullptr;
    eng::Object* AracIc = nullptr;
    eng::Animation* DireksiyonAnim = nullptr;
    eng::SoundSource* city = nullptr;

    void onStart() override { CameraControl(); }

    void CameraDegis();
    void CameraControl();
    void DireksiyonSolButon() { playSteering("DireksiyonSol"); }
    void DireksiyonSolButonBirak() { playSteering("DireksiyonSolTers"); }
    void DireksiyonSagButon() { playSteering("DireksiyonSag"); }
    void DireksiyonSagButonBirak() { playSteering("DireksiyonSagTers"); }
    void CitySesAzalt();
    void CitySesNormal();

private:
    void apply(int mode);
    void playSteering(const char* clip);
};

// Aims the mirror camera along the line from the mirror to the player's eyes, turned into the
// mirror's own frame, so what it shows follows the car. Only on request: the driver's eyes and
// the mirror ride in the car together.
class Mirror : public eng::Component {
public:
    static void bind(eng::Binder<Mirror>& b);

    eng::Object* MirrorCam = nullptr;
    eng::Object* Playercam = nullptr;

    void CalculateRotation();
};

class Script : public eng::Component {
public:
    static void bind(eng::Binder<Script>& b);

    eng::Object* cam1 = nullptr;
    eng::Object* cam2 = nullptr;

    void IcCamera();
};

}  // namespace game
