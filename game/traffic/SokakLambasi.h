#pragma once
// A street lamp the police car can knock over; it is cleared away a while after the first hit.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class SokakLambasi : public eng::Component {
public:
    static void bind(eng::Binder<SokakLambasi>&) {}

    static constexpr double kRemovalDelay = 10;  // seconds of game time

    void onCollisionEnter(const eng::Contact& contact) override;

private:
    eng::Routine Remove();
};

}  // namespace game
