/*
 * Enters the package's two component types in the registry it is given, each under its class name
 * as text.
 */
#include "packages/character/CharacterTypes.h"

#include "engine/core/TypeRegistry.h"
#include "packages/character/CharacterController.h"
#include "packages/character/CharacterInput.h"

namespace pkg {

void registerCharacterTypes(eng::TypeRegistry& types) {
    types.add<CharacterController>("CharacterController");
    types.add<CharacterInput>("CharacterInput");
}

}  // namespace pkg
