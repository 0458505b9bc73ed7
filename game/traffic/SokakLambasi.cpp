#include "game/traffic/SokakLambasi.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/Tags.h"

namespace game {

void SokakLambasi::onCollisionEnter(const eng::Contact& contact) {
    // Each hit waits on its own; the first to finish removes the lamp and so ends the rest.
    if (contact.other && contact.other->compareTag(tags::kPlayer)) startRoutine(Remove());
}

eng::Routine SokakLambasi::Remove() {
    co_await eng::wait(kRemovalDelay);
    scene().destroy(object());
}

}  // namespace game
