#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {

// The police work: pull-over and arrest, the fleeing suspect, the radio and the car's small scripts.
void registerPoliceTypes(eng::TypeRegistry& types);

}  // namespace game
