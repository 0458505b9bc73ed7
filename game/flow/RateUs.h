#pragma once
// The rate prompt: on the first counted collision of the car and then every 25th, the prompt
// shows and the car is held still until it is answered (Genel's RateGame and RateDevam).
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"

namespace game {

class RateUs : public eng::Component {
public:
    static void bind(eng::Binder<RateUs>& b);

    eng::Rigidbody* car = nullptr;
    eng::Object* rate = nullptr;

    void onCollisionEnter(const eng::Contact& contact) override;
};

}  // namespace game
