#include "engine/save/SqlitePrefStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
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

// Long enough to ride out another copy of the game committing, short enough for a frame.
constexpr int kBusyWaitMs = 4;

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

// The file as an SQLite URI that opens it without locks or journals, for a file on a medium
// that cannot be written at all.
std::string immutableUri(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    std::string uri = "file://";
    for (const char c : (error ? fs::path(path) : absolute).string()) {
        if (c == '%') uri += "%25";
        else if (c == '?') uri += "%3f";
        else if (c == '#') uri += "%23";
        else uri += c;
    }
    return uri + "?immutable=1";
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

}  // namespace

// One open handle on the save file, with the statements that write through it.
struct SqlitePrefStore::Connection {
    sqlite3* db = nullptr;
    bool hasTable = false;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* statement : {begin, commit, upsert, erase}) sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }

    // Closing would fold the log into the file; a file that failed is left as found.
    void keepLogOnClose() {
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

    std::optional<Failure> failure(int code) const {
        if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return std::nullopt;
        const int primary = code & 0xff;
        return Failure{db ? sqlite3_errmsg(db) : sqlite3_errstr(code),
                       primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT};
    }

    std::optional<Failure> prepare(const char* sql, sqlite3_stmt** statement) {
        return failure(sqlite3_prepare_v2(db, sql, -1, statement, nullptr));
    }

    // Runs a prepared statement once, ready to be run again.
    std::optional<Failure> run(sqlite3_stmt* statement) {
        const int code = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return failure(code);
    }

    std::optional<Failure> exec(const char* sql, const char* expectedResult = nullptr) {
        Statement statement;
        if (auto failed = prepare(sql, &statement.handle)) return failed;
        const int code = sqlite3_step(statement.handle);
        if (auto failed = failure(code)) return failed;
        if (!expectedResult) return std::nullopt;
        const std::string result = code == SQLITE_ROW ? columnText(statement.handle, 0) : std::string();
        if (result == expectedResult) return std::nullopt;
        return Failure{std::string(sql) + " gave '" + result + "'"};
    }

    // Opens name and checks it is a sound save file, before anything is written to it.
    std::optional<Failure> open(const std::string& name, int flags) {
        if (auto failed = failure(sqlite3_open_v2(name.c_str(), &db, flags, nullptr))) return failed;
        // Reading would create the log and its index with the file's rights, read-only too, and
        // they would then stop every later writer.
        if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(db, "main") == 1)
            return Failure{"the file is read-only"};
        // A second copy of the game may hold the file for a moment while it writes.
        sqlite3_busy_timeout(db, kBusyWaitMs);
        if (auto failed = quickCheck()) return failed;
        return checkSchema();
    }

    std::optional<Failure> quickCheck() {
        Statement statement;
        if (auto failed = prepare("PRAGMA quick_check", &statement.handle)) return failed;
        const int code = sqlite3_step(statement.handle);
        if (auto failed = failure(code)) return failed;
        const std::string result = columnText(statement.handle, 0);
        if (result != "ok") return Failure{"quick check: " + result, true};
        return std::nullopt;
    }

    std::optional<Failure> checkSchema() {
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
        // No table yet is a new file. Another program's table cannot hold a save, so it goes aside.
        hasTable = !columns.empty();
        if (hasTable && columns != expected) return Failure{"the prefs table has an unexpected layout", true};
        return std::nullopt;
    }

    std::optional<Failure> prepareWriting() {
        if (auto failed = exec("PRAGMA journal_mode=WAL", "wal")) return failed;
        // With the write-ahead log, NORMAL still keeps every commit through a crash of the game.
        if (auto failed = exec("PRAGMA synchronous=NORMAL")) return failed;
        if (!hasTable) {
            if (auto failed = exec("CREATE TABLE IF NOT EXISTS prefs "
                                   "(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID"))
                return failed;
        }
        if (auto failed = prepare("BEGIN IMMEDIATE", &begin)) return failed;
        if (auto failed = prepare("COMMIT", &commit)) return failed;
        if (auto failed = prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", &upsert))
            return failed;
        return prepare("DELETE FROM prefs WHERE key = ?1", &erase);
    }

    std::optional<Failure> writeRow(const std::string& key, const std::optional<PrefValue>& value) {
        sqlite3_stmt* statement = value ? upsert : erase;
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (!value) return run(statement);
        if (const auto* number = std::get_if<std::int32_t>(&*value)) {
            sqlite3_bind_text(statement, 2, kTypeInt, -1, SQLITE_STATIC);
            sqlite3_bind_int(statement, 3, *number);
        } else if (const auto* real = std::get_if<float>(&*value)) {
            sqlite3_bind_text(statement, 2, kTypeFloat, -1, SQLITE_STATIC);
            sqlite3_bind_int(statement, 3, floatBits(*real));
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(statement, 2, kTypeString, -1, SQLITE_STATIC);
            sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        return run(statement);
    }

    // Commits every row in one transaction, or none of them.
    std::optional<Failure> commitAll(const std::map<std::string, std::optional<PrefValue>>& rows) {
        std::optional<Failure> failed = run(begin);
        for (auto row = rows.begin(); !failed && row != rows.end(); ++row) failed = writeRow(row->first, row->second);
        if (!failed) failed = run(commit);
        if (failed && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
};

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& path, Log log) {
    if (!log) log = [](const std::string& message) { std::cerr << message << '\n'; };
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, std::move(log)));
    store->start();
    return store;
}

SqlitePrefStore::SqlitePrefStore(std::string path, Log log) : path_(std::move(path)), log_(std::move(log)) {}

SqlitePrefStore::~SqlitePrefStore() {
    save();
    if (!unsaved_.empty())
        log_("prefs: " + path_ + ": " + std::to_string(unsaved_.size()) + " unsaved change(s) lost at close");
}

void SqlitePrefStore::start() {
    const std::optional<Failure> failed = connect(true);
    if (!failed) return;
    if (failed->damaged) return startAfresh(failed->reason);
    std::string reason = failed->reason;
    if (!loaded_ && pathExists(path_)) {
        if (const auto unread = loadReadOnly()) reason += "; its values cannot be read either (" + unread->reason + ")";
    }
    noteTrouble(reason);
}

void SqlitePrefStore::startAfresh(const std::string& reason) {
    log_("prefs: " + path_ + ": damaged save file (" + reason + ")");
    const auto moved = moveAside(path_);
    if (const auto* error = std::get_if<std::error_code>(&moved))
        return noteTrouble("cannot move the damaged file aside (" + error->message() + ")");
    log_("prefs: " + path_ + ": moved the damaged file to " + std::get<std::string>(moved) + "; starting afresh");
    if (const auto failed = connect(false)) noteTrouble("cannot create a fresh save file (" + failed->reason + ")");
}

std::optional<SqlitePrefStore::Failure> SqlitePrefStore::connect(bool load) {
    const fs::path directory = fs::path(path_).parent_path();
    std::error_code dirError;
    if (!directory.empty()) fs::create_directories(directory, dirError);
    if (dirError) return Failure{"cannot create directory " + directory.string() + " (" + dirError.message() + ")"};
    if (fs::is_directory(path_, dirError)) return Failure{"a directory is in the way", true};

    auto connection = std::make_unique<Connection>();
    std::optional<Failure> failed = connection->open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!failed && load) failed = loadRows(*connection);
    if (!failed) failed = connection->prepareWriting();
    if (failed) {
        connection->keepLogOnClose();
        return failed;
    }
    db_ = std::move(connection);
    return std::nullopt;
}

// For a file that can be read but not written. Opened as unchanging, it needs no lock and
// writes nothing beside it; what a crash left in its log is not seen. Such a read may race a
// writer, so damage it finds is reported but not acted on.
std::optional<SqlitePrefStore::Failure> SqlitePrefStore::loadReadOnly() {
    Connection connection;
    std::optional<Failure> failed = connection.open(immutableUri(path_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (!failed) failed = loadRows(connection);
    return failed;
}

std::optional<SqlitePrefStore::Failure> SqlitePrefStore::loadRows(Connection& connection) {
    if (!connection.hasTable) {
        loaded_ = true;
        return std::nullopt;
    }
    Statement statement;
    if (auto failed = connection.prepare("SELECT key, type, value FROM prefs", &statement.handle)) return failed;
    MemoryPrefStore rows;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        const std::string key = columnText(statement.handle, 0);
        const auto decoded = decodeRow(columnText(statement.handle, 1), statement.handle, 2);
        if (const auto* problem = std::get_if<std::string>(&decoded)) {
            log_("prefs: " + path_ + ": skipping key '" + key + "': " + *problem);
            continue;
        }
        const PrefValue& value = std::get<PrefValue>(decoded);
        if (const auto* number = std::get_if<std::int32_t>(&value)) rows.setInt(key, *number);
        else if (const auto* real = std::get_if<float>(&value)) rows.setFloat(key, *real);
        else rows.setString(key, std::get<std::string>(value));
    }
    if (auto failed = connection.failure(code)) return failed;
    cache_ = std::move(rows);
    loaded_ = true;
    return std::nullopt;
}

void SqlitePrefStore::noteTrouble(const std::string& reason) {
    if (trouble_.empty())
        log_("prefs: " + path_ + ": cannot save (" + reason +
             "); changes are kept for this run and saved as soon as the file can be written");
    trouble_ = reason;
}

void SqlitePrefStore::save() {
    if (unsaved_.empty()) return;
    std::optional<Failure> failed = db_ ? std::nullopt : connect(false);
    if (!failed) failed = db_->commitAll(unsaved_);
    if (failed) return noteTrouble(failed->reason);
    unsaved_.clear();
#ifdef __EMSCRIPTEN__
    // The file lives in memory until copied into IndexedDB; at once, so a closed tab keeps it.
    // Saves made while a copy is under way are taken by one more copy after it.
    EM_ASM({
        if (Module.savedStateCopying) {
            Module.savedStateAgain = true;
            return;
        }
        Module.savedStateCopying = true;
        (function copy() {
            FS.syncfs(false, function(error) {
                if (error) console.error("devriye: the saved state could not be stored in the browser: " + error);
                Module.savedStateCopying = Module.savedStateAgain;
                Module.savedStateAgain = false;
                if (Module.savedStateCopying) copy();
            });
        })();
    });
#endif
    if (!trouble_.empty()) log_("prefs: " + path_ + ": saving again");
    trouble_.clear();
}

void SqlitePrefStore::write(const std::string& key, std::optional<PrefValue> value) {
    unsaved_[key] = std::move(value);
    save();
}

void SqlitePrefStore::setInt(const std::string& key, std::int32_t value) {
    cache_.setInt(key, value);
    write(key, value);
}

void SqlitePrefStore::setFloat(const std::string& key, float value) {
    cache_.setFloat(key, value);
    write(key, value);
}

void SqlitePrefStore::setString(const std::string& key, const std::string& value) {
    cache_.setString(key, value);
    write(key, value);
}

void SqlitePrefStore::remove(const std::string& key) {
    cache_.remove(key);
    write(key, std::nullopt);
}

void SqlitePrefStore::flush() {
    save();
    if (!db_ || !unsaved_.empty()) return;
    const int code = sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK) log_("prefs: " + path_ + ": cannot write the log into the file: " + sqlite3_errmsg(db_->db));
}

std::optional<PrefValue> SqlitePrefStore::get(const std::string& key) const { return cache_.get(key); }

std::vector<std::pair<std::string, PrefValue>> SqlitePrefStore::all() const { return cache_.all(); }

}  // namespace eng
