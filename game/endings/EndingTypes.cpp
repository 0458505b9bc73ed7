/*
 * Registers the five components that end or interrupt a run, each under a string matching its
 * class name; that string is written separately, so renaming a class leaves it unchanged.
 */
#include "game/endings/EndingTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/endings/ArabaCrash.h"
#include "game/endings/Countdown.h"
#include "game/endings/FinishMenu.h"
#include "game/endings/PanelOpened.h"
#include "game/endings/RateUs.h"

namespace game {

void registerEndingTypes(eng::TypeRegistry& types) {
    types.add<ArabaCrash>("ArabaCrash");
    types.add<Countdown>("Countdown");
    types.add<FinishMenu>("FinishMenu");
    types.add<RateUs>("RateUs");
    types.add<PanelOpened>("PanelOpened");
}

}  // namespace game
