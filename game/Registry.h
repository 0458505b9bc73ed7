#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// Every game component type, registered once here.
void registerGameTypes(eng::TypeRegistry& types);
}  // namespace game
