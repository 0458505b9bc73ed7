/*
 * Registers the thirteen components that the menu and gameplay scenes use for their flow, each
 * under a string matching its class name. The registry is only borrowed by reference for the call.
 */
#include "game/flow/FlowTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/ArabaCrash.h"
#include "game/flow/Countdown.h"
#include "game/flow/FinishMenu.h"
#include "game/flow/Garage.h"
#include "game/flow/Genel.h"
#include "game/flow/KontrolSec.h"
#include "game/flow/Language.h"
#include "game/flow/PanelOpened.h"
#include "game/flow/PanelStyle.h"
#include "game/flow/RateUs.h"
#include "game/flow/Rewards.h"
#include "game/flow/Texts.h"

namespace game {

void registerFlowTypes(eng::TypeRegistry& types) {
    types.add<Garage>("Garage");
    types.add<Genel>("Genel");
    types.add<ArabaCrash>("ArabaCrash");
    types.add<Countdown>("Countdown");
    types.add<FinishMenu>("FinishMenu");
    types.add<RateUs>("RateUs");
    types.add<PanelOpened>("PanelOpened");
    types.add<PanelStyle>("PanelStyle");
    types.add<Language>("Language");
    // Implemented beside Language: this one only applies the stored language, while Language can
    // also switch it.
    types.add<LanguageOyun>("LanguageOyun");
    types.add<TextKey>("TextKey");
    types.add<RewardsNew>("RewardsNew");
    types.add<KontrolSec1>("KontrolSec1");
}

}  // namespace game
