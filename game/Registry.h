#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// Every game component type: the vehicle package's, then each game folder's own list.
void registerGameTypes(eng::TypeRegistry& types);
}  // namespace game
