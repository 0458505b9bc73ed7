// A saved-state file from the fuzz input, opened as the game opens it, read whole and written to.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/save/SqlitePrefStore.h"

namespace fs = std::filesystem;

namespace {

class SaveDir {
public:
    SaveDir() {
        std::string pattern = (fs::temp_directory_path() / "devriye-fuzz-save-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~SaveDir() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // The file holding exactly `data`, with nothing beside it (earlier files moved aside go).
    std::string write(const std::uint8_t* data, std::size_t size) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path(), ignored);
        const std::string path = dir_ + "/prefs.db";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    std::string dir_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SaveDir dir;
    const auto store = eng::SqlitePrefStore::open(dir.write(data, size), [](const std::string&) {});
    for (const auto& [key, value] : store->all()) store->get(key);
    store->setInt("fuzz", 1);
    store->setString("fuzz", "text");
    store->remove("fuzz");
    store->flush();
    return 0;
}
