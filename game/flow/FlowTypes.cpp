#include "game/flow/FlowTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/Garage.h"
#include "game/flow/Genel.h"

namespace game {

void registerFlowTypes(eng::TypeRegistry& types) {
    types.add<Garage>("Garage");
    types.add<Genel>("Genel");
}

}  // namespace game
