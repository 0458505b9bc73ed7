/*
 * Enters the on-foot and police car components in the engine's type registry, each under a text
 * equal to its class name. The text is separate from the C++ name, so renaming a class does not
 * change the name it is registered by.
 */
#include "game/vehicle/VehicleTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/vehicle/AracGenel.h"
#include "game/vehicle/Cameras.h"
#include "game/vehicle/CarLights.h"
#include "game/vehicle/Gosterge.h"
#include "game/vehicle/HudReadouts.h"
#include "game/vehicle/OnFootControls.h"
#include "game/vehicle/OyunKamerasi.h"
#include "game/vehicle/WalkAnimation.h"

namespace game {

// A new component of this group needs its header included above and a line here. PoliceRadio and
// the small scripts beside it are not registered by this function.
void registerVehicleTypes(eng::TypeRegistry& types) {
    types.add<AracGenel>("AracGenel");
    types.add<Lamps2>("Lamps2");
    types.add<FrenSystem>("FrenSystem");
    types.add<SignalBlink>("SignalBlink");
    types.add<Gosterge>("Gosterge");
    types.add<Gosterge2>("Gosterge2");
    types.add<GostergeObje>("GostergeObje");
    types.add<fpsShow>("fpsShow");
    types.add<FpsBelirt>("FpsBelirt");
    types.add<TargetArrow>("TargetArrow");
    types.add<OyunKamerasi>("OyunKamerasi");
    types.add<TorvikCamera>("TorvikCamera");
    types.add<Mirror>("Mirror");
    types.add<Script>("Script");
    types.add<DrivingSignals>("DrivingSignals");
    types.add<FixedButton>("FixedButton");
    types.add<ThirdPersonInput>("ThirdPersonInput");
    types.add<ArabayaBin>("ArabayaBin");
    types.add<RootMotionOff>("RootMotionOff");
    types.add<OnFootSwap>("OnFootSwap");
    types.add<WalkAnimation>("WalkAnimation");
}

}  // namespace game
