#pragma once
// The joystick package's component types.
namespace eng {
class TypeRegistry;
}

namespace pkg {

void registerJoystickTypes(eng::TypeRegistry& types);

}  // namespace pkg
