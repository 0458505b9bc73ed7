#pragma once
namespace eng {
class TypeRegistry;
// Registers the engine's own component types (widgets, sounds, cameras, lights, ...).
void registerEngineTypes(TypeRegistry& types);
}  // namespace eng
