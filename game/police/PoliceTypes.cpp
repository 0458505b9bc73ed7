#include "game/police/PoliceTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/police/Tutuklanma.h"

namespace game {

void registerPoliceTypes(eng::TypeRegistry& types) {
    types.add<Tutuklanma>("Tutuklanma");
    types.add<TutuklanmaGenel>("TutuklanmaGenel");
}

}  // namespace game
