#include "engine/save/SqlitePrefStore.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// A journal belongs to the database beside it, so it goes aside with it.
constexpr const char* kJournalSuffixes[] = {"-wal", "-journal"};

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
};

bool pathExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// Floats are kept as their bit pattern: SQLite stores NaN as NULL, and a REAL is a double.
std::int32_t floatBits(float value) {
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatFromBits(std::int32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Why a row cannot be read as a value of its type, or the value.
std::variant<std::string, PrefValue> decodeRow(const std::string& type, sqlite3_stmt* row, int column) {
    const int storage = sqlite3_column_type(row, column);
    if (type == kTypeString) {
        if (storage != SQLITE_TEXT) return std::string("string value is not text");
        return PrefValue(columnText(row, column));
    }
    if (type != kTypeInt && type != kTypeFloat) return "unknown type '" + type + "'";
    if (storage != SQLITE_INTEGER) return type + " value is not an integer";
    const sqlite3_int64 number = sqlite3_column_int64(row, column);
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        return "value " + std::to_string(number) + " does not fit in 32 bits";
    const auto bits = static_cast<std::int32_t>(number);
    if (type == kTypeInt) return PrefValue(bits);
    return PrefValue(floatFromBits(bits));
}

// A name beside path that no earlier move has used.
std::string unusedAsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string name = base;
    for (int n = 2; pathExists(name) || pathExists(name + "-wal") || pathExists(name + "-journal"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file at path and its journals aside; returns the new name, or the error.
std::variant<std::string, std::error_code> moveAside(const std::string& path) {
    const std::string aside = unusedAsideName(path);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error) return error;
    for (const char* suffix : kJournalSuffixes) {
        if (!pathExists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, error);
        if (error) return error;
    }
    // The shared-memory index is rebuilt from the log, so it is not worth keeping.
    fs::remove(path + "-shm", error);
    return aside;
}

std::unique_ptr<PrefStore> memoryFallback(const std::string& path, const SqlitePrefStore::Log& log,
                                          const std::string& reason) {
    log("prefs: " + path + ": " + reason + "; settings will be kept only until the game closes");
    return std::make_unique<MemoryPrefStore>();
}

}  // namespace

std::unique_ptr<PrefStore> SqlitePrefStore::open(const std::string& path, Log log) {
    if (!log) log = [](const std::string& message) { std::cerr << message << '\n'; };

    const fs::path directory = fs::path(path).parent_path();
    std::error_code dirError;
    if (!directory.empty()) fs::create_directories(directory, dirError);
    if (dirError)
        return memoryFallback(path, log,
                              "cannot create directory " + directory.string() + " (" + dirError.message() + ")");

    const bool existed = pathExists(path);
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, log));
    std::optional<Failure> failed = store->connect();
    if (!failed) return store;
    // Closing would fold the log into the file; leave both as found.
    if (store->db_) sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    store.reset();
    if (failed->busy) return memoryFallback(path, log, "in use by another program (" + failed->reason + ")");
    if (!existed) return memoryFallback(path, log, "cannot create the save file (" + failed->reason + ")");

    log("prefs: " + path + ": unusable save file (" + failed->reason + ")");
    const auto moved = moveAside(path);
    if (const auto* error = std::get_if<std::error_code>(&moved))
        return memoryFallback(path, log, "cannot move the unusable file aside (" + error->message() + ")");
    log("prefs: " + path + ": moved the unusable file to " + std::get<std::string>(moved) + "; starting afresh");

    store.reset(new SqlitePrefStore(path, log));
    failed = store->connect();
    if (!failed) return store;
    store.reset();
    return memoryFallback(path, log, "cannot create a fresh save file (" + failed->reason + ")");
}

SqlitePrefStore::SqlitePrefStore(std::string path, Log log) : path_(std::move(path)), log_(std::move(log)) {}

SqlitePrefStore::~SqlitePrefStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_close_v2(db_);
}

std::optional<SqlitePrefStore::Failure> SqlitePrefStore::failure(int code) const {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return std::nullopt;
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    const int primary = code & 0xff;
    return Failure{message, primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
}

std::optional<SqlitePrefStore::Failure> SqlitePrefStore::connect() {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (auto failed = failure(sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr))) return failed;
    if (sqlite3_db_readonly(db_, "main") == 1) return Failure{"the file is read-only"};
    // A second copy of the game may hold the file for a moment while it writes.
    sqlite3_busy_timeout(db_, 1000);
    // Checked before anything is written, so a file set aside is kept exactly as it was found.
    if (auto failed = exec("PRAGMA quick_check", "ok")) return failed;
    if (auto failed = checkSchema()) return failed;
    if (auto failed = exec("PRAGMA journal_mode=WAL", "wal")) return failed;
    // With the write-ahead log, NORMAL still keeps every commit through a crash of the game.
    if (auto failed = exec("PRAGMA synchronous=NORMAL")) return failed;
    if (auto failed = exec("CREATE TABLE IF NOT EXISTS prefs "
                           "(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID"))
        return failed;
    if (auto failed = prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", &upsert_))
        return failed;
    if (auto failed = prepare("DELETE FROM prefs WHERE key = ?1", &delete_)) return failed;
    return loadRows();
}

std::optional<SqlitePrefStore::Failure> SqlitePrefStore::prepare(const char* sql, sqlite3_stmt** statement) {
    return failure(sqlite3_prepare_v2(db_, sql, -1, statement, nullptr));
}

std::optional<SqlitePrefStore::Failure> SqlitePrefStore::exec(const char* sql, const char* expectedResult) {
    Statement statement;
    if (auto failed = prepare(sql, &statement.handle)) return failed;
    const int code = sqlite3_step(statement.handle);
    if (auto failed = failure(code)) return failed;
    if (!expectedResult) return std::nullopt;
    const std::string result = code == SQLITE_ROW ? columnText(statement.handle, 0) : std::string();
    if (result == expectedResult) return std::nullopt;
    return Failure{std::string(sql) + " gave '" + result + "'"};
}

std::optional<SqlitePrefStore::Failure> SqlitePrefStore::checkSchema() {
    struct Column {
        std::string name;
        int primaryKey;
        bool operator==(const Column&) const = default;
    };
    const std::vector<Column> expected = {{"key", 1}, {"type", 0}, {"value", 0}};

    Statement statement;
    if (auto failed = prepare("PRAGMA table_info(prefs)", &statement.handle)) return failed;
    std::vector<Column> columns;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement.handle)) == SQLITE_ROW)
        columns.push_back({columnText(statement.handle, 1), sqlite3_column_int(statement.handle, 5)});
    if (auto failed = failure(code)) return failed;
    // No table yet is a new file.
    if (!columns.empty() && columns != expected) return Failure{"the prefs table has an unexpected layout"};
    return std::nullopt;
}

std::optional<SqlitePrefStore::Failure> SqlitePrefStore::loadRows() {
    Statement statement;
    if (auto failed = prepare("SELECT key, type, value FROM prefs", &statement.handle)) return failed;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        const std::string key = columnText(statement.handle, 0);
        const auto decoded = decodeRow(columnText(statement.handle, 1), statement.handle, 2);
        if (const auto* problem = std::get_if<std::string>(&decoded)) {
            log_("prefs: " + path_ + ": skipping key '" + key + "': " + *problem);
            continue;
        }
        const PrefValue& value = std::get<PrefValue>(decoded);
        if (const auto* number = std::get_if<std::int32_t>(&value)) cache_.setInt(key, *number);
        else if (const auto* real = std::get_if<float>(&value)) cache_.setFloat(key, *real);
        else cache_.setString(key, std::get<std::string>(value));
    }
    return failure(code);
}

void SqlitePrefStore::commit(sqlite3_stmt* statement, const std::string& key, const char* type) {
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (type) sqlite3_bind_text(statement, 2, type, -1, SQLITE_STATIC);
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) log_("prefs: " + path_ + ": cannot save key '" + key + "': " + sqlite3_errmsg(db_));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void SqlitePrefStore::setInt(const std::string& key, std::int32_t value) {
    cache_.setInt(key, value);
    sqlite3_bind_int(upsert_, 3, value);
    commit(upsert_, key, kTypeInt);
}

void SqlitePrefStore::setFloat(const std::string& key, float value) {
    cache_.setFloat(key, value);
    sqlite3_bind_int(upsert_, 3, floatBits(value));
    commit(upsert_, key, kTypeFloat);
}

void SqlitePrefStore::setString(const std::string& key, const std::string& value) {
    cache_.setString(key, value);
    sqlite3_bind_text64(upsert_, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    commit(upsert_, key, kTypeString);
}

void SqlitePrefStore::remove(const std::string& key) {
    cache_.remove(key);
    commit(delete_, key, nullptr);
}

void SqlitePrefStore::flush() {
    const int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK) log_("prefs: " + path_ + ": cannot write the log into the file: " + sqlite3_errmsg(db_));
}

std::optional<PrefValue> SqlitePrefStore::get(const std::string& key) const { return cache_.get(key); }

std::vector<std::pair<std::string, PrefValue>> SqlitePrefStore::all() const { return cache_.all(); }

}  // namespace eng
