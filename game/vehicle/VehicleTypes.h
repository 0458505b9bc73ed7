#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// The police car's own components: lights, gauges, cameras and read-outs (the driving itself is pkg::registerVehicleTypes).
void registerVehicleTypes(eng::TypeRegistry& types);
}  // namespace game
