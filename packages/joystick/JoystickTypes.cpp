/*
 * Enters the joystick component in the given registry under its class name.
 */
#include "packages/joystick/JoystickTypes.h"

#include "engine/core/TypeRegistry.h"
#include "packages/joystick/Joystick.h"

namespace pkg {

void registerJoystickTypes(eng::TypeRegistry& types) { types.add<Joystick>("Joystick"); }

}  // namespace pkg
