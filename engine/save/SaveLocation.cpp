/*
 * Picks the save directory by trying each source in turn and returning at the first usable one;
 * nothing here creates a directory or checks that it exists.
 */
#include "engine/save/SaveLocation.h"

#include <cstdlib>
#include <filesystem>

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, which must not reach the std::string constructor;
    // "" makes unset and empty look alike.
    return value ? value : "";
}

}  // namespace

std::string defaultSaveDir(const std::optional<std::string>& cliOverride) {
    if (cliOverride && !cliOverride->empty()) return *cliOverride;
    if (std::string dir = envOrEmpty("DEVRIYE_SAVE_DIR"); !dir.empty()) return dir;
    // The XDG rules say a relative data home is invalid and must be ignored.
    if (const fs::path dataHome = envOrEmpty("XDG_DATA_HOME"); dataHome.is_absolute())
        return (dataHome / "devriye").string();
    if (const fs::path home = envOrEmpty("HOME"); !home.empty())
        return (home / ".local" / "share" / "devriye").string();
    return ".";
}

std::string prefsFilePath(const std::string& saveDir) { return (fs::path(saveDir) / "prefs.db").string(); }

}  // namespace eng
