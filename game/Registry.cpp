#include "game/Registry.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void registerGameTypes(eng::TypeRegistry&) {}

}  // namespace game
