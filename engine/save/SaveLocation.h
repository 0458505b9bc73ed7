#pragma once
// Where saved state lives on this machine.
#include <optional>
#include <string>

namespace eng {

// The first set of: the --save-dir option, $DEVRIYE_SAVE_DIR, $XDG_DATA_HOME/devriye,
// $HOME/.local/share/devriye; the working directory if none is. Empty values count as unset.
std::string defaultSaveDir(const std::optional<std::string>& cliOverride);

// The preferences file inside a save directory.
std::string prefsFilePath(const std::string& saveDir);

}  // namespace eng
