#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// The officer on foot: the character and joystick packages' types and the game's own.
void registerOnFootTypes(eng::TypeRegistry& types);
}  // namespace game
