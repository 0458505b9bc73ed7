#pragma once
// An on-screen joystick: a finger pressed on its widget and dragged deflects it from the centre,
// up to `range` reference pixels for a full deflection. It follows the one finger that pressed it,
// so two joysticks under two thumbs work at once; letting go springs it back to the centre.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace pkg {

class Joystick : public eng::Component {
public:
    static void bind(eng::Binder<Joystick>& b);
    float range = 120;              // reference pixels from the centre to a full deflection
    eng::Object* handle = nullptr;  // the knob's widget, moved with the finger

    // x to the right, y upwards, the pair no longer than 1.
    eng::Vec2 deflection() const { return deflection_; }

    void onPointerDown(const eng::PointerEvent& e) override;
    void onDrag(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;
    void onDisable() override { release(); }

private:
    void follow(eng::Vec2 position);
    void release();
    static constexpr int kNoFinger = -1;
    int finger_ = kNoFinger;
    eng::Vec2 deflection_{0};
};

}  // namespace pkg
