#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {

// The garage shop's components.
void registerGarageTypes(eng::TypeRegistry& types);

}  // namespace game
