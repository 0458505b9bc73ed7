#include "engine/physics/PhysicsWorld.h"

namespace eng {

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(Scene&, float) {}
void PhysicsWorld::clear() {}

}  // namespace eng
