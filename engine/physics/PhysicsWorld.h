#pragma once
// Rigid bodies, colliders and contact reports for the active scene.
namespace eng {

class Scene;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: carries moved objects' bodies along, simulates, then reports contacts.
    void step(Scene& scene, float dt);
    // Forgets every body; called before a scene is replaced.
    void clear();
};

}  // namespace eng
