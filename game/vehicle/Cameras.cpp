/*
 * Switches between the views of the police car and remembers the choice. CameraControl restores
 * the stored mode and CameraDegis steps to the next one and stores it; both hand the mode to
 * apply, which sets cameras, chase rig and models together. The mirror and the two-camera swap
 * work apart from that and act only when their handlers are called.
 */
#include "game/vehicle/Cameras.h"

#include <glm/glm.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "game/flow/Keys.h"

namespace game {

namespace {

void show(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

// Settings that apply copies into the chase rig when an outside view is chosen.
struct ChaseView {
    float distance, height;
    bool orbit;
};
constexpr ChaseView kCloseChase{8.5f, 3, true};
constexpr ChaseView kFarChase{16, 6, false};  // far enough back and high to see the street around

}  // namespace

void TorvikCamera::bind(eng::Binder<TorvikCamera>& b) {
    b.field("sayi", &TorvikCamera::sayi)
        .field("click", &TorvikCamera::click)
        .field("Camera1", &TorvikCamera::Camera1)
        .field("Camera2", &TorvikCamera::Camera2)
        .field("script", &TorvikCamera::script)
        .field("ThirdControl", &TorvikCamera::ThirdControl)
        .field("Driver", &TorvikCamera::Driver)
        .field("Dashboard", &TorvikCamera::Dashboard)
        .field("SteeringIc", &TorvikCamera::SteeringIc)
        .field("SteeringIcCamera", &TorvikCamera::SteeringIcCamera)
        .field("AracIc", &TorvikCamera::AracIc)
        .field("DireksiyonAnim", &TorvikCamera::DireksiyonAnim)
        .field("city", &TorvikCamera::city)
        .handler("CameraDegis", &TorvikCamera::CameraDegis)
        .handler("CameraControl", &TorvikCamera::CameraControl)
        .handler("DireksiyonSolButon", &TorvikCamera::DireksiyonSolButon)
        .handler("DireksiyonSolButonBirak", &TorvikCamera::DireksiyonSolButonBirak)
        .handler("DireksiyonSagButon", &TorvikCamera::DireksiyonSagButon)
        .handler("DireksiyonSagButonBirak", &TorvikCamera::DireksiyonSagButonBirak)
        .handler("CitySesAzalt", &TorvikCamera::CitySesAzalt)
        .handler("CitySesNormal", &TorvikCamera::CitySesNormal);
}

void TorvikCamera::CameraControl() {
    // On foot, the car is seen from outside and nobody sits in it.
    if (ThirdControl && ThirdControl->activeInHierarchy()) {
        show(Driver, false);
        return;
    }
    // Only 0, 1 and 2 are accepted; a stored 3 or -1 leaves both sayi and the present view
    // unchanged. The on-foot return above likewise skips the restore, so the view comes back only
    // when this is called again with the driver in the car.
    const int stored = keys::get(engine().prefs(), keys::kCameraSelect);
    if (stored < 0 || stored >= kModeCount) return;
    sayi = stored;
    apply(stored);
}

void TorvikCamera::CameraDegis() {
    if (click) click->play();
    // A mode the scene set outside the cycle starts it again.
    sayi = sayi >= 0 && sayi < kModeCount - 1 ? sayi + 1 : 0;
    apply(sayi);
    // Stored on every change, so that CameraControl brings the same view back at the next start.
    keys::set(engine().prefs(), keys::kCameraSelect, sayi);
}

void TorvikCamera::apply(int mode) {
    // The two cameras are always set to opposite states, and so are the outside models and the
    // cabin ones. A new mode other than 1 would count as a chase view and get the far settings.
    const bool cabin = mode == 1;
    if (Camera1) Camera1->setEnabled(!cabin);
    show(Camera2, cabin);
    // The cabin view keeps the rig as the last chase view left it.
    if (script && !cabin) {
        const ChaseView& view = mode == 0 ? kCloseChase : kFarChase;
        script->distance = view.distance;
        script->height = view.height;
        script->orbit = view.orbit;
    }
    show(Driver, !cabin);
    show(Dashboard, !cabin);
    show(SteeringIc, !cabin);
    show(SteeringIcCamera, cabin);
    show(AracIc, cabin);
}

void TorvikCamera::playSteering(const char* clip) {
    if (DireksiyonAnim) DireksiyonAnim->play(clip);
}

void TorvikCamera::CitySesAzalt() {
    // The two handlers set fixed volumes rather than scaling the current one, so repeated calls do
    // not add up.
    if (city) city->setVolume(0.1f);
}

void TorvikCamera::CitySesNormal() {
    if (city) city->setVolume(0.4f);
}

void Mirror::bind(eng::Binder<Mirror>& b) {
    b.field("MirrorCam", &Mirror::MirrorCam)
        .field("Playercam", &Mirror::Playercam)
        .handler("CalculateRotation", &Mirror::CalculateRotation);
}

void Mirror::CalculateRotation() {
    if (!MirrorCam || !Playercam) return;
    const eng::Vec3 toEyes = Playercam->position() - object().position();
    // Normalizing a zero vector would divide by zero and pass invalid angles to the camera.
    if (glm::length(toEyes) == 0) return;  // no line to look along
    const eng::Vec3 look = eng::eulerFromQuat(eng::lookRotation(glm::normalize(toEyes)));
    // The subtraction is done axis by axis in degrees: with the mirror at a yaw of 90 and the look
    // direction at 30, the camera gets a local yaw of 60.
    MirrorCam->setLocalEulerAngles(object().eulerAngles() - look);
}

void Script::bind(eng::Binder<Script>& b) {
    b.field("cam1", &Script::cam1).field("cam2", &Script::cam2).handler("IcCamera", &Script::IcCamera);
}

// Works one way only: calling it again leaves cam2 active, and nothing here switches back to cam1.
void Script::IcCamera() {
    if (cam1) cam1->setActive(false);
    if (cam2) cam2->setActive(true);
}

}  // namespace game
