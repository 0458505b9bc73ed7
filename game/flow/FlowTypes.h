#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// The menu's and the gameplay scene's flow components.
void registerFlowTypes(eng::TypeRegistry& types);
}  // namespace game
