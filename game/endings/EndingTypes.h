#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// How a run ends or is interrupted: the crash, the countdown, the finish freeze, the rate prompt.
void registerEndingTypes(eng::TypeRegistry& types);
}  // namespace game
