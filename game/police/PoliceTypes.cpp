/*
 * Registers the eight components of the police work under their class names. The strings are
 * independent of the classes, so a renamed class keeps its registered name until both are edited.
 */
#include "game/police/PoliceTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/police/PoliceRadio.h"
#include "game/police/SucluCar.h"
#include "game/police/Tutuklanma.h"

namespace game {

void registerPoliceTypes(eng::TypeRegistry& types) {
    types.add<Tutuklanma>("Tutuklanma");
    types.add<TutuklanmaGenel>("TutuklanmaGenel");
    types.add<SucluCar>("SucluCar");
    types.add<SucluCar2>("SucluCar2");
    types.add<PoliceRadio>("PoliceRadio");
    types.add<EnableLights>("EnableLights");
    types.add<EnableSound>("EnableSound");
    types.add<test>("test");
}

}  // namespace game
