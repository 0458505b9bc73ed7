#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// The garage's car texts, character choice and drag helpers.
void registerGarageExtrasTypes(eng::TypeRegistry& types);
}  // namespace game
