/*
 * Turns slider movement into wheel tilt, saves it, and applies the saved tilt to a car that has a
 * CarController. RotateWithSlider writes the two camber keys and SavedCamber reads them in
 * onStart, so the stored values are the only link between the two.
 */
#include "game/garage/RotateWithSlider.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/Keys.h"
#include "game/Tags.h"
#include "packages/vehicle/CarController.h"

namespace game {

void RotateWithSlider::bind(eng::Binder<RotateWithSlider>& b) {
    DEVRIYE_FIELD(b, sayi);
    DEVRIYE_FIELD(b, slider).required();
    DEVRIYE_FIELD(b, Wheel);
    DEVRIYE_FIELD(b, previousValue);
}

void RotateWithSlider::onCreate() {
    // The listener and previousValue must both be in place before setValue below, or the restored
    // value would not reach the wheel or would be measured from the wrong start.
    slider->onValueChanged.listeners.push_back([this] { OnSliderChanged(slider->value()); });
    previousValue = slider->value();
    // A saved value other than the slider's turns the wheel to it through the listener.
    if (sayi == 0) slider->setValue(keys::get(engine().prefs(), keys::kCamberNew));
    if (sayi == 1) slider->setValue(keys::get(engine().prefs(), keys::kCamberNew2));
}

void RotateWithSlider::OnSliderChanged(float value) {
    if (sayi == 0) Wheel = scene().findWithTag(tags::kWheelFL);
    if (sayi == 1) Wheel = scene().findWithTag(tags::kWheelBR);
    // Only the change is applied, since rotate adds to the current turn. With previousValue 0, a
    // value of 5 turns the wheel by -5; moving on to 3 turns it by +2, which leaves -3.
    if (Wheel) Wheel->rotate(eng::kForward, -(value - previousValue));
    previousValue = value;
    eng::PrefStore& prefs = engine().prefs();
    if (sayi == 0) keys::set(prefs, keys::kCamberNew, value);
    if (sayi == 1) keys::set(prefs, keys::kCamberNew2, value);
    prefs.flush();
}

void SavedCamber::bind(eng::Binder<SavedCamber>& b) {
    DEVRIYE_FIELD(b, front).required();
    DEVRIYE_FIELD(b, rear).required();
}

void SavedCamber::onStart() {
    const eng::PrefStore& prefs = engine().prefs();
    auto* car = object().get<pkg::CarController>();
    if (!car) {
        eng::Log::diagnostic(object().path() + ": SavedCamber needs the car's CarController; the wheels stay upright");
        return;
    }
    car->setCamber(front, keys::get(prefs, keys::kCamberNew));
    car->setCamber(rear, keys::get(prefs, keys::kCamberNew2));
}

}  // namespace game
