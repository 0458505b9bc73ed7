#pragma once
// Saved state in one SQLite file. Reads come from a copy held in memory; each write is committed
// at once, so a crash loses nothing written before it.
#include <functional>

#include "engine/save/MemoryPrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqlitePrefStore final : public PrefStore {
public:
    using Log = std::function<void(const std::string&)>;

    // Opens the store at path, creating the file and its directory if missing. A file that cannot
    // be used is moved aside and a fresh one started; if no file can be written at all, the
    // returned store keeps values in memory for this run only. Each problem is reported to log.
    static std::unique_ptr<PrefStore> open(const std::string& path, Log log);

    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    void setInt(const std::string& key, std::int32_t value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    // Folds the write-ahead log into the main file.
    void flush() override;

    std::optional<PrefValue> get(const std::string& key) const override;
    std::vector<std::pair<std::string, PrefValue>> all() const override;

private:
    struct Failure {
        std::string reason;
        bool busy = false;  // another program holds the file; it is not broken
    };

    SqlitePrefStore(std::string path, Log log);
    std::optional<Failure> connect();
    std::optional<Failure> failure(int code) const;
    std::optional<Failure> prepare(const char* sql, sqlite3_stmt** statement);
    std::optional<Failure> exec(const char* sql, const char* expectedResult = nullptr);
    std::optional<Failure> checkSchema();
    std::optional<Failure> loadRows();
    void commit(sqlite3_stmt* statement, const std::string& key, const char* type);

    std::string path_;
    Log log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    MemoryPrefStore cache_;
};

}  // namespace eng
