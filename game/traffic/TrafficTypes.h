#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// The city's traffic: bot cars, lights, lamps and walkers.
void registerTrafficTypes(eng::TypeRegistry& types);
}  // namespace game
