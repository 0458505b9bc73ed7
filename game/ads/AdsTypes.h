#pragma once
namespace eng {
class TypeRegistry;
}

namespace game {
// Advertisements and the cross-promotion card.
void registerAdsTypes(eng::TypeRegistry& types);
}  // namespace game
