#pragma once
// Saved state in one SQLite file. Reads come from a copy held in memory; each write is committed
// at once, so a crash loses nothing written before it. A write the file cannot take yet (disk
// full, file read-only, another program holding it) is kept and retried at each later write and
// flush, and reads always give the newest value written.
#include <functional>
#include <map>

#include "engine/save/MemoryPrefStore.h"

namespace eng {

class SqlitePrefStore final : public PrefStore {
public:
    using Log = std::function<void(const std::string&)>;

    // Opens the store at path, creating the file and its directory if missing, and loads its
    // values. Only a file SQLite finds damaged is moved aside, as path.corrupt-<time>, and a fresh
    // one started. When the file cannot be written, its values are still loaded (read-only if need
    // be) and left untouched until writing works again. Each problem is reported to log once.
    static std::unique_ptr<SqlitePrefStore> open(const std::string& path, Log log);

    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    void setInt(const std::string& key, std::int32_t value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    // Writes what is still unsaved and folds the write-ahead log into the main file.
    void flush() override;

    std::optional<PrefValue> get(const std::string& key) const override;
    std::vector<std::pair<std::string, PrefValue>> all() const override;

    // Whether every value written so far is committed to the file.
    bool allSaved() const { return unsaved_.empty(); }

private:
    struct Failure {
        std::string reason;
        bool damaged = false;  // the file itself is broken, not just out of reach for now
    };
    struct Connection;

    SqlitePrefStore(std::string path, Log log);
    void start();
    void startAfresh(const std::string& reason);
    std::optional<Failure> connect(bool load);
    std::optional<Failure> loadRows(Connection& connection);
    std::optional<Failure> loadReadOnly();
    void write(const std::string& key, std::optional<PrefValue> value);
    void save();
    void noteTrouble(const std::string& reason);

    std::string path_;
    Log log_;
    std::unique_ptr<Connection> db_;  // none while the file cannot be written
    MemoryPrefStore cache_;
    bool loaded_ = false;  // the file's values are in cache_
    // The newest write of each key not yet committed; nullopt removes the key.
    std::map<std::string, std::optional<PrefValue>> unsaved_;
    std::string trouble_;  // why writing fails, empty while it works
};

}  // namespace eng
