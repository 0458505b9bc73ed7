#pragma once
// Store and web links are settings of the game in content/links.json, grouped by where their
// buttons sit: {"menu": {"rate": "https://..."}, "game": {...}}. A button names its setting as
// "group.name".
#include <string>

namespace eng {
class Engine;
}

namespace game {

// The link of a setting; "" with a diagnostic when the file, the group or the entry is missing
// or not a text.
std::string linkSetting(const std::string& contentDir, const std::string& setting);

// Opens a setting's link through the engine's opener, which refuses anything but http(s).
void openLinkSetting(eng::Engine& engine, const std::string& setting);

}  // namespace game
