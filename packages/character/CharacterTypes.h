#pragma once
// The character package's component types.
namespace eng {
class TypeRegistry;
}

namespace pkg {

// CharacterController and CharacterInput.
void registerCharacterTypes(eng::TypeRegistry& types);

}  // namespace pkg
