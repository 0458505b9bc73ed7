/*
 * Declares the one call that registers the mission components' types.
 */
#pragma once
#include "engine/core/TypeRegistry.h"

namespace game {

void registerMissionTypes(eng::TypeRegistry& types);

}  // namespace game
