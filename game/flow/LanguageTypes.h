#pragma once
#include "engine/core/TypeRegistry.h"

namespace game {

// The language switch, the labels that follow it, the daily rewards and the control chooser.
void registerLanguageTypes(eng::TypeRegistry& types);

}  // namespace game
