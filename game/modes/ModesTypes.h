#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// Parking levels, checkpoint races and the free-drive weather.
void registerModesTypes(eng::TypeRegistry& types);
}  // namespace game
