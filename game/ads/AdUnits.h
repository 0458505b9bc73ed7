#pragma once
// The advertising unit identifiers are settings of the game in content/ads/units.json:
// {"banner": "...", "interstitial": "..."}; a component names its setting.
#include <string>

namespace game {

// The unit identifier of a setting; "" with a diagnostic when the file or the entry is missing
// or not a text (a load for "" fails, so no advertisement shows).
std::string adUnitSetting(const std::string& contentDir, const std::string& setting);

}  // namespace game
