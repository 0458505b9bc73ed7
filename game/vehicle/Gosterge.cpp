#include "game/vehicle/Gosterge.h"

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace game {

template <int Gauge>
void SpeedNeedle<Gauge>::ShowSpeed(float speed, float min, float max) {
    if (!thisSpeedo) return;
    const float span = max - min;
    const float t = span != 0 ? glm::clamp((speed - min) / span, 0.f, 1.f) : 0.f;
    const float angle = minAngle + (maxAngle - minAngle) * t;
    eng::Object& needle = thisSpeedo->object();
    // This turn points the needle's back (-Z) at `angle` counter-clockwise from 3 o'clock in the
    // screen plane.
    needle.setEulerAngles({angle, 270, 270});
    // A HUD needle is a bar centred on its dial with its left half drawn, so at no turn it points
    // to 9 o'clock; the widget turns clockwise.
    if (eng::Widget* w = needle.get<eng::Widget>()) w->rotation = 180 - angle;
}

template class SpeedNeedle<1>;
template class SpeedNeedle<2>;

void GostergeObje::bind(eng::Binder<GostergeObje>& b) {
    b.field("rb", &GostergeObje::rb).field("hizSpeed", &GostergeObje::hizSpeed);
}

void GostergeObje::onStart() {
    if (scene().name() == "Garage") {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    rb = object().get<eng::Rigidbody>();
}

void GostergeObje::update() {
    const float v = speed();
    Gosterge::ShowSpeed(v, 0, kGaugeTop);
    Gosterge2::ShowSpeed(v, 0, kGauge2Top);
}

float GostergeObje::speed() const { return rb ? glm::length(rb->velocity()) : 0.f; }

}  // namespace game
