/*
 * Registers everything the on-foot part needs: first the types of the two packages, then the six
 * components of the game itself under their class names. Callers need no separate calls for the
 * packages.
 */
#include "game/onfoot/OnFootTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/onfoot/OnFootControls.h"
#include "game/onfoot/WalkAnimation.h"
#include "packages/character/CharacterTypes.h"
#include "packages/joystick/JoystickTypes.h"

namespace game {

void registerOnFootTypes(eng::TypeRegistry& types) {
    pkg::registerCharacterTypes(types);
    pkg::registerJoystickTypes(types);
    types.add<FixedButton>("FixedButton");
    types.add<ThirdPersonInput>("ThirdPersonInput");
    types.add<ArabayaBin>("ArabayaBin");
    types.add<RootMotionOff>("RootMotionOff");
    types.add<OnFootSwap>("OnFootSwap");
    types.add<WalkAnimation>("WalkAnimation");
}

}  // namespace game
