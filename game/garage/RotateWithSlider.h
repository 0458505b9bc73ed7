#pragma once
// Turns a wheel about its own forward axis as a slider moves: the camber sliders of the garage.
// Front (sayi 0) and rear (sayi 1) find their wheel by tag and save the value; any other sayi
// turns its own Wheel and saves nothing.
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

class RotateWithSlider : public eng::Component {
public:
    static void bind(eng::Binder<RotateWithSlider>& b);
    int sayi = 0;
    eng::Slider* slider = nullptr;
    eng::Object* Wheel = nullptr;
    float previousValue = 0;

    void onCreate() override;
    void OnSliderChanged(float value);
};

// The gameplay car wears the camber saved in the garage, on the wheels the garage turns. Its
// controller tilts them, outside their spin, so that they roll true.
class SavedCamber : public eng::Component {
public:
    static void bind(eng::Binder<SavedCamber>& b);
    eng::Object* front = nullptr;
    eng::Object* rear = nullptr;
    void onStart() override;
};

}  // namespace game
