#pragma once
namespace eng {
class Engine;
class TypeRegistry;
}

namespace game {
// Every game component type: the vehicle package's, then each game folder's own list.
void registerGameTypes(eng::TypeRegistry& types);

// What the game makes before its first scene: models, surfaces, promotions, shop pictures, HUD
// icons. Scenes name them, so a scene loaded without them fails.
void prepareGame(eng::Engine& engine);
}  // namespace game
