/*
 * Looks up one advertising unit in the content folder's JSON, reading the file afresh on each
 * call, and turns a bad file or entry into a diagnostic and an empty text.
 */
#include "game/ads/AdUnits.h"

#include <optional>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace game {

std::string adUnitSetting(const std::string& contentDir, const std::string& setting) {
    const std::string path = contentDir + "/ads/units.json";
    std::string error;
    const std::optional<nlohmann::json> doc = eng::readJsonFile(path, error);
    if (!doc) {
        eng::Log::diagnostic(error + " (looking up ad unit '" + setting + "')");
        return "";
    }
    // value() throws on JSON that is not an object, so a top-level list becomes a null entry and
    // is reported below.
    const nlohmann::json& entry = doc->is_object() ? doc->value(setting, nlohmann::json()) : nlohmann::json();
    if (!entry.is_string() || entry.get<std::string>().empty()) {
        eng::Log::diagnostic(path + ": ad unit '" + setting + "' is missing or not a text");
        return "";
    }
    return entry.get<std::string>();
}

}  // namespace game
