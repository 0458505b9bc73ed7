/*
 * Adds five component types to the registry it is given, each under its class name, as in a scene
 * entry {"type": "TextKey"}.
 */
#include "game/flow/LanguageTypes.h"

#include "game/flow/KontrolSec.h"
#include "game/flow/Language.h"
#include "game/flow/Rewards.h"
#include "game/flow/Texts.h"

namespace game {

void registerLanguageTypes(eng::TypeRegistry& types) {
    types.add<Language>("Language");
    types.add<LanguageOyun>("LanguageOyun");
    types.add<TextKey>("TextKey");
    types.add<RewardsNew>("RewardsNew");
    types.add<KontrolSec1>("KontrolSec1");
}

}  // namespace game
