/*
 * Looks up a link by its two-part name in links.json under the content folder and hands it to the
 * engine to open. A failed lookup ends in a diagnostic and an empty string, which openLinkSetting
 * takes as nothing to open.
 */
#include "game/flow/Links.h"

#include <optional>

#include "engine/app/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace game {

std::string linkSetting(const std::string& contentDir, const std::string& setting) {
    const std::string path = contentDir + "/links.json";
    auto fail = [&](const std::string& why) {
        eng::Log::diagnostic(path + ": link '" + setting + "': " + why);
        return std::string();
    };
    const auto dot = setting.find('.');
    if (dot == std::string::npos) return fail("a link setting is named group.name");
    std::string error;
    const std::optional<nlohmann::json> read = eng::readJsonFile(path, error);
    if (!read) {
        eng::Log::diagnostic(error + " (looking up link '" + setting + "')");
        return "";
    }
    const nlohmann::json& doc = *read;
    // Split at the first dot: "menu.rate" gives group "menu" and name "rate", and a second dot
    // would stay in the name.
    const std::string group = setting.substr(0, dot), name = setting.substr(dot + 1);
    // On a const json, [] with an absent key is undefined behaviour, so contains() has to come
    // first.
    if (!doc.is_object() || !doc.contains(group) || !doc[group].is_object()) return fail("no group '" + group + "'");
    // A missing name comes back as null, so an entry written as null also counts as missing.
    const nlohmann::json& entry = doc[group].value(name, nlohmann::json());
    if (!entry.is_string()) return fail(entry.is_null() ? "no such entry" : "the entry is not a text");
    if (entry.get<std::string>().empty()) return fail("the entry is empty");
    return entry.get<std::string>();
}

void openLinkSetting(eng::Engine& engine, const std::string& setting) {
    const std::string url = linkSetting(engine.contentDir(), setting);
    if (!url.empty()) engine.openLink(url);
}

}  // namespace game
