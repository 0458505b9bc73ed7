/*
 * Checks preference storage from the smallest value up to the file on disk. A typed suite runs the
 * same expectations against the in-memory and the SQLite store, then SQLite-only tests close,
 * kill, damage or block the store and look at what a new store on the same path reads back. Log
 * messages are part of the contract: a fixture collects them, and tests check both that trouble is
 * reported and that normal work stays silent. Cases needing dropped rights, private mounts or
 * lowered limits run in a forked child that hands its findings back as text. The last tests check
 * how the save folder is chosen from an option and environment variables.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/save/MemoryPrefStore.h"
#include "engine/save/SaveLocation.h"
#include "engine/save/SqlitePrefStore.h"
#include "tests/engine/EngineTestKit.h"

namespace {

namespace fs = std::filesystem;
using eng::MemoryPrefStore;
using eng::PrefStore;
using eng::PrefValue;
using eng::SqlitePrefStore;

using testkit::TempDir;

// Names in the directory that start with prefix, sorted.
std::vector<std::string> namesStartingWith(const TempDir& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // With a start position of 0, rfind can match only at index 0, which makes this a
        // starts-with test that does not scan the rest of the name.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified, and callers index into the result. Sorting also puts a name
    // directly before the same name with "-wal" added when only those two are present.
    std::sort(names.begin(), names.end());
    return names;
}

// Gathers what a store logs so that a test can search it. The function from log() holds a pointer
// to this object, so the object must stay in place and outlive the stores that were given it.
struct Diagnostics {
    std::vector<std::string> messages;

    SqlitePrefStore::Log log() {
        return [this](const std::string& message) { messages.push_back(message); };
    }
    bool anyMentions(const std::string& text) const {
        for (const auto& message : messages)
            if (message.find(text) != std::string::npos) return true;
        return false;
    }
    std::string joined() const {
        std::string all;
        for (const auto& message : messages) all += message + "\n";
        return all;
    }
};

// Returns the whole file unchanged, with no newline translation. A file that cannot be opened
// gives an empty string, not an error.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes can be read back as soon as the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Copies the representation because == on floats hides what these tests look for: a NaN is unequal
// to itself, while 0.0f and -0.0f are equal although their bits are 0x00000000 and 0x80000000.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatWithBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Equal values, with floats compared bit for bit so NaN and -0 count.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    // Comparing the held types first also guards the next line, where std::get would throw if b
    // did not hold a float.
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) return bitsOf(*f) == bitsOf(std::get<float>(b));
    return a == b;
}

// Keeps failure output readable: the largest test string is over a million bytes, and only its
// first 40 are shown.
std::string shortened(const std::string& text) { return text.size() <= 40 ? text : text.substr(0, 40) + "..."; }

void expectSameContents(const std::vector<std::pair<std::string, PrefValue>>& actual,
                        const std::vector<std::pair<std::string, PrefValue>>& expected) {
    // Stops here when the sizes differ, since the loop indexes both lists by the same i. It leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << "entry " << i;
        EXPECT_TRUE(sameValue(actual[i].second, expected[i].second)) << "key " << shortened(expected[i].first);
    }
}

// Text that has broken naive stores: quoting, SQL, LIKE wildcards, control bytes, an embedded
// NUL, non-ASCII, bytes that are not UTF-8, and a value far larger than a database page.
const std::vector<std::string>& trickyStrings() {
    // The strings must stay distinct, because tests use them as keys and count the entries. The
    // one with a NUL needs its length, 3 + 1 + 6 = 10, or the constructor would stop at "nul". The
    // last one is 1048576 + 3 bytes long.
    static const std::vector<std::string> strings = {
        "",
        "'",
        "\"",
        "it's a \"quote\"",
        "'); DROP TABLE prefs; --",
        "?1 ?2 :key @value $x",
        "%_\\",
        "line\nbreak\ttab\r",
        std::string("nul\0inside", 10),
        "Çığ şoför ĞÜŞİÖÇ — 警察 🚓",
        "\xff\xfe\x80 not utf-8",
        std::string(1 << 20, 'x') + "end",
    };
    return strings;
}

const std::vector<float>& trickyFloats() {
    // The two NaNs are built from bits because their payload must survive. The second has its
    // quiet bit clear, so a store that did arithmetic on it or widened it to double could hand
    // back 0xffffffff instead of 0xffbfffff.
    static const std::vector<float> floats = {
        0.0f,
        -0.0f,
        1.5f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        floatWithBits(0x7fc00001u),  // quiet NaN with a payload
        floatWithBits(0xffbfffffu),  // negative NaN, all payload bits
    };
    return floats;
}

const std::vector<std::int32_t> kTrickyInts = {0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()};

// ---- behaviour shared by both stores ----

struct MemoryBackend {
    // Takes the same arguments as the SQLite backend so that the fixture can open either one, and
    // ignores both.
    static std::unique_ptr<PrefStore> open(const std::string&, SqlitePrefStore::Log) {
        return std::make_unique<MemoryPrefStore>();
    }
};

struct SqliteBackend {
    static std::unique_ptr<PrefStore> open(const std::string& path, SqlitePrefStore::Log log) {
        return SqlitePrefStore::open(path, std::move(log));
    }
};

// GoogleTest asks this for a suffix per type, so results read as PrefStoreTest/Memory and
// PrefStoreTest/Sqlite instead of /0 and /1.
struct BackendNames {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};

template <typename Backend>
class PrefStoreTest : public ::testing::Test {
protected:
    // Makes silence a condition of every shared test: a store that logs anything during ordinary
    // use fails here. It runs before the store is destroyed, so messages logged while closing are
    // not covered.
    void TearDown() override { EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.joined(); }

    // The order of these three members matters. The store's initialiser uses the folder and the
    // log, so both must exist first, and destruction in reverse closes the store while both are
    // still there.
    TempDir dir;
    Diagnostics diagnostics;
    std::unique_ptr<PrefStore> store = Backend::open(dir.file("prefs.db"), diagnostics.log());
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PrefStoreTest, Backends, BackendNames);

TYPED_TEST(PrefStoreTest, MissingKeyReadsAsEmpty) {
    // The fixture is a template, so its members are found only through this->. The local reference
    // lets the rest of the test use the plain name.
    PrefStore& store = *this->store;
    EXPECT_EQ(store.getInt("nothing"), 0);
    EXPECT_EQ(store.getFloat("nothing"), 0.0f);
    EXPECT_EQ(store.getString("nothing"), "");
    EXPECT_FALSE(store.get("nothing").has_value());
    EXPECT_TRUE(store.all().empty());
}

// Getters do not convert between types. The string "12" read as an int gives 0, not 12, just as a
// missing key would.
TYPED_TEST(PrefStoreTest, ReadingAsAnotherTypeReadsAsEmpty) {
    PrefStore& store = *this->store;
    store.setInt("int", 7);
    store.setFloat("float", 2.5f);
    store.setString("string", "12");
    EXPECT_EQ(store.getFloat("int"), 0.0f);
    EXPECT_EQ(store.getString("int"), "");
    EXPECT_EQ(store.getInt("float"), 0);
    EXPECT_EQ(store.getString("float"), "");
    EXPECT_EQ(store.getInt("string"), 0);
    EXPECT_EQ(store.getFloat("string"), 0.0f);
}

TYPED_TEST(PrefStoreTest, WritingAnotherTypeReplacesTheValue) {
    PrefStore& store = *this->store;
    // Walks one key through int, float, string and back to int, so each step changes the type of
    // the value before it.
    const std::vector<PrefValue> sequence = {PrefValue(3), PrefValue(4.5f), PrefValue(std::string("five")),
                                             PrefValue(6)};
    for (const PrefValue& value : sequence) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) store.setInt("key", *i);
        if (const auto* f = std::get_if<float>(&value)) store.setFloat("key", *f);
        if (const auto* s = std::get_if<std::string>(&value)) store.setString("key", *s);
        // Variant equality compares the held type as well as the value, so an old type left behind
        // would fail here. The size check after it catches a store that keeps one entry per type.
        ASSERT_EQ(store.get("key"), value);
        EXPECT_EQ(store.all().size(), 1u);
    }
    EXPECT_EQ(store.getInt("key"), 6);
    EXPECT_EQ(store.getString("key"), "");
}

TYPED_TEST(PrefStoreTest, RemoveDeletesOnlyThatKey) {
    PrefStore& store = *this->store;
    store.setInt("gone", 1);
    store.setInt("kept", 2);
    store.remove("gone");
    // Removing a key that was never set must do nothing and log nothing; TearDown checks the
    // second part.
    store.remove("never-set");
    EXPECT_FALSE(store.get("gone").has_value());
    EXPECT_EQ(store.getInt("gone"), 0);
    EXPECT_EQ(store.getInt("kept"), 2);
    EXPECT_EQ(store.all().size(), 1u);
}

TYPED_TEST(PrefStoreTest, KeysAreCaseSensitive) {
    PrefStore& store = *this->store;
    store.setInt("volume", 1);
    store.setInt("Volume", 2);
    store.setInt("VOLUME", 3);
    EXPECT_EQ(store.getInt("volume"), 1);
    EXPECT_EQ(store.getInt("Volume"), 2);
    EXPECT_EQ(store.getInt("VOLUME"), 3);
}

TYPED_TEST(PrefStoreTest, AllIsSortedByKey) {
    PrefStore& store = *this->store;
    // Keys go in as b, c, a, so a list in order of insertion would fail.
    store.setString("b", "two");
    store.setInt("c", 3);
    store.setFloat("a", 1.0f);
    const auto all = store.all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (std::pair<std::string, PrefValue>("a", 1.0f)));
    EXPECT_EQ(all[1], (std::pair<std::string, PrefValue>("b", std::string("two"))));
    EXPECT_EQ(all[2], (std::pair<std::string, PrefValue>("c", 3)));
}

TYPED_TEST(PrefStoreTest, StrangeTextWorksAsKeyAndValue) {
    PrefStore& store = *this->store;
    for (const std::string& text : trickyStrings()) {
        // Stores each string under itself as key, then under a fixed key, which tests both roles
        // apart from each other.
        store.setString(text, text);
        store.setString("value", text);
        EXPECT_EQ(store.getString("value"), text) << shortened(text);
    }
    // Reads back only after all the writes, so a key that overwrote another, for instance one cut
    // short at its NUL, shows up as a wrong value.
    for (const std::string& text : trickyStrings()) EXPECT_EQ(store.getString(text), text) << shortened(text);
    // One entry per string, plus the one named "value".
    EXPECT_EQ(store.all().size(), trickyStrings().size() + 1);
}

TYPED_TEST(PrefStoreTest, IntLimitsRoundTrip) {
    PrefStore& store = *this->store;
    for (std::int32_t value : kTrickyInts) {
        store.setInt("int", value);
        EXPECT_EQ(store.getInt("int"), value);
    }
}

TYPED_TEST(PrefStoreTest, FloatsKeepEveryBit) {
    PrefStore& store = *this->store;
    for (float value : trickyFloats()) {
        store.setFloat("float", value);
        EXPECT_EQ(bitsOf(store.getFloat("float")), bitsOf(value)) << std::hex << bitsOf(value);
    }
}

// ---- the SQLite file ----

class SqlitePrefsTest : public ::testing::Test {
public:
    // Each call opens a new store on the same path. Used as open()->setInt(...), the store is a
    // temporary and closes at the end of that statement, so the next open really reads the file.
    std::unique_ptr<PrefStore> open() { return SqlitePrefStore::open(path, diagnostics.log()); }

    // Runs sql straight on the file, as another program or a damaged disk might change it.
    void runSql(const std::string& sql) const {
        // Uses a connection of its own, past the store's code, so it can leave rows and tables the
        // store would not write. SQLite creates the file if it is missing, and some damage cases
        // rely on that.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(code, SQLITE_OK) << (error ? error : "");
        // The message is allocated by SQLite and must be released with its own function, which
        // accepts null when there was no error.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // The folder comes first because path is built from it during construction.
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    Diagnostics diagnostics;
};

// The counter runs on from the ints to the floats, giving keys int0 to int4 and float5 to float15.
// The end adds a pair differing only in case, a key that changes type and a key that is removed
// again, so a reload also has to get those histories right.
void fillWithTrickyValues(PrefStore& store) {
    int n = 0;
    for (std::int32_t value : kTrickyInts) store.setInt("int" + std::to_string(n++), value);
    for (float value : trickyFloats()) store.setFloat("float" + std::to_string(n++), value);
    for (const std::string& text : trickyStrings()) store.setString(text, text);
    store.setInt("Case", 1);
    store.setInt("case", 2);
    store.setInt("retyped", 5);
    store.setString("retyped", "now text");
    store.setInt("removed", 9);
    store.remove("removed");
}

TEST_F(SqlitePrefsTest, ValuesSurviveClosingAndReopening) {
    std::vector<std::pair<std::string, PrefValue>> written;
    {
        auto store = open();
        // open returns the base type, so the cast is what proves that a SQLite store came back and
        // that the test is really about the file.
        ASSERT_NE(dynamic_cast<SqlitePrefStore*>(store.get()), nullptr) << diagnostics.joined();
        fillWithTrickyValues(*store);
        // Taken from the live store before it closes, so the comparison after reopening is between
        // what it reported then and what the file gives now.
        written = store->all();
    }
    auto reopened = open();
    expectSameContents(reopened->all(), written);
    EXPECT_FALSE(reopened->get("removed").has_value());
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.joined();
}

TEST_F(SqlitePrefsTest, CreatesMissingDirectories) {
    const std::string nested = dir.file("a/b/c/prefs.db");
    // The temporary store closes at the end of this line, so the next line reads the value from
    // disk. None of a, b and c exists before this call.
    SqlitePrefStore::open(nested, diagnostics.log())->setInt("x", 1);
    EXPECT_EQ(SqlitePrefStore::open(nested, diagnostics.log())->getInt("x"), 1);
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.joined();
}

TEST_F(SqlitePrefsTest, WriteSurvivesTheProcessBeingKilled) {
    // The child dies by SIGKILL, so no destructor or final flush can run. Whatever the parent
    // reads must have reached the file during the set calls themselves.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = open();
        store->setInt("score", 1234);
        store->setString("name", "night shift");
        // Gives "score" a second type, so the parent must find the last write, 0.25, and not the
        // earlier 1234.
        store->setFloat("score", 0.25f);
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms that the child was ended by a signal and did not leave through a normal exit that
    // might have saved the values.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = open();
    EXPECT_EQ(store->getFloat("score"), 0.25f);
    EXPECT_EQ(store->getString("name"), "night shift");
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.joined();
}

TEST_F(SqlitePrefsTest, FlushFoldsTheLogIntoTheFile) {
    auto store = open();
    store->setString("plate", "34 DVR 01");
    store->flush();
    // The log must still exist and be empty: file_size throws for a missing file. Copying the
    // pages across without truncating the log would leave a size above 0.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);

    // The main file alone, copied while the store is still open, must hold the value.
    TempDir copyDir;
    fs::copy_file(path, copyDir.file("prefs.db"));
    EXPECT_EQ(SqlitePrefStore::open(copyDir.file("prefs.db"), diagnostics.log())->getString("plate"), "34 DVR 01");
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.joined();
}

// Each case damages the file at path in its own way; the store must set it aside and start over.
struct Damage {
    const char* name;
    // Receives the test so that a case can log to its diagnostics or call runSql. Lambdas outside
    // the class do this, which is why those fixture members are public.
    std::function<void(SqlitePrefsTest&, const std::string& path)> apply;
};

class SqliteDamageTest : public SqlitePrefsTest, public ::testing::WithParamInterface<Damage> {};

std::vector<Damage> damages() {
    return {
        {"GarbageBytes",
         [](SqlitePrefsTest&, const std::string& path) {
             std::string garbage;
             // 512 repeats of 15 characters give 7680 bytes, none of which form a database header.
             for (int i = 0; i < 512; ++i) garbage += "not a database ";
             writeBytes(path, garbage);
         }},
        {"TruncatedDatabase",
         [](SqlitePrefsTest& test, const std::string& path) {
             {
                 auto store = SqlitePrefStore::open(path, test.diagnostics.log());
                 // 400 values of 300 bytes come to 120000 bytes, enough to spread over many pages.
                 // The enclosing block closes the store before the file is cut.
                 for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(300, 'v'));
             }
             // The start still looks like a database, but the later half of its pages is gone, so
             // checking the header alone would not notice.
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"OverwrittenPages",
         [](SqlitePrefsTest& test, const std::string& path) {
             {
                 auto store = SqlitePrefStore::open(path, test.diagnostics.log());
                 for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(300, 'v'));
             }
             std::string bytes = readBytes(path);
             // Leaves the first 4096 bytes alone, header included, and changes every seventh byte
             // after them. The new value depends on the position: 4096 * 31 ends in byte 0, and
             // 4103 * 31 in byte 217.
             for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
             writeBytes(path, bytes);
         }},
        {"TableOfAnotherShape",
         [](SqlitePrefsTest& test, const std::string&) {
             // Creates a perfectly valid database whose prefs table lacks the columns the store
             // needs, so only a check of the table's shape can reject it.
             test.runSql("CREATE TABLE prefs (id INTEGER PRIMARY KEY, name TEXT)");
         }},
        {"KeyThatIsNotUnique",
         [](SqlitePrefsTest& test, const std::string&) {
             // The column names are right, but nothing stops two rows from having the same key.
             test.runSql("CREATE TABLE prefs (key TEXT, type TEXT, value)");
         }},
        {"DirectoryInTheWay",
         [](SqlitePrefsTest&, const std::string& path) {
             // A folder with a file in it takes the place of the database. It has to be moved
             // whole, with its contents intact.
             fs::create_directory(path);
             writeBytes(path + "/inside", "kept");
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Damaged, SqliteDamageTest, ::testing::ValuesIn(damages()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(SqliteDamageTest, SetsTheFileAsideAndStartsFresh) {
    GetParam().apply(*this, path);
    // Some cases open a store themselves while preparing the damage. Clearing here leaves only
    // messages from the open under test.
    diagnostics.messages.clear();
    const bool wasFile = fs::is_regular_file(path);
    // Taken after the damage and before the open, so it is the exact content the set-aside copy
    // must have.
    const std::string original = wasFile ? readBytes(path) : "";

    {
        auto store = open();
        ASSERT_NE(dynamic_cast<SqlitePrefStore*>(store.get()), nullptr) << diagnostics.joined();
        EXPECT_TRUE(store->all().empty());
        store->setInt("fresh", 1);
    }
    EXPECT_TRUE(diagnostics.anyMentions(path)) << diagnostics.joined();
    EXPECT_TRUE(diagnostics.anyMentions("moved")) << diagnostics.joined();

    std::vector<std::string> aside;
    // A log may be moved along with its database, so names containing "-wal" are left out before
    // counting; exactly one main file must remain.
    for (const auto& name : namesStartingWith(dir, "prefs.db.corrupt-"))
        if (name.find("-wal") == std::string::npos) aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    // Compares inside EXPECT_TRUE so that a mismatch prints the short message and not two binary
    // files.
    if (wasFile) EXPECT_TRUE(readBytes(dir.file(aside[0])) == original) << "the set-aside file was changed";
    else EXPECT_EQ(readBytes(dir.file(aside[0]) + "/inside"), "kept");

    // The second open must find the fresh file good: it keeps the value and says nothing, so
    // setting aside happens once and not at every start.
    diagnostics.messages.clear();
    EXPECT_EQ(open()->getInt("fresh"), 1);
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.joined();
}

TEST_F(SqlitePrefsTest, EachDamagedFileGetsItsOwnName) {
    for (const char* contents : {"first bad file", "second bad file", "third bad file"}) {
        writeBytes(path, contents);
        // The store is dropped at once, leaving a fresh database at path that the next round
        // overwrites with new bad contents.
        open();
    }
    const auto aside = namesStartingWith(dir, "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> kept;
    for (const auto& name : aside) kept.push_back(readBytes(dir.file(name)));
    // Sorts the contents because the order of the set-aside names need not be the order in which
    // they were made.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file", "third bad file"}));
}

TEST_F(SqlitePrefsTest, LogOfADamagedFileGoesAsideWithIt) {
    // Another program's table, committed to the log only, as a crash leaves it.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE prefs (id INTEGER PRIMARY KEY, name TEXT);",
                     nullptr, nullptr, nullptr);
        // Closing the last connection normally would fold the log into the file and delete it.
        // Dying here keeps the committed table in the -wal file.
        raise(SIGKILL);
    }
    waitpid(child, nullptr, 0);
    // Proves that the setup worked; without a filled log the rest would test nothing new.
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);

    auto store = open();
    ASSERT_NE(dynamic_cast<SqlitePrefStore*>(store.get()), nullptr) << diagnostics.joined();
    EXPECT_TRUE(store->all().empty());
    const auto aside = namesStartingWith(dir, "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    // SQLite finds a log by adding "-wal" to the database name, so the moved pair must keep
    // matching names for the old data to stay readable.
    EXPECT_EQ(aside[1], aside[0] + "-wal");
}

TEST_F(SqlitePrefsTest, TextThatIsNotUtf8LoadsAsItsBytes) {
    // Also creates the table that the INSERT below needs, and closes the store before the file is
    // changed.
    open()->setInt("good", 7);
    // Stored by another program or a damaged disk: text columns holding bytes that are not UTF-8.
    runSql("INSERT INTO prefs VALUES (CAST(X'6BFF80' AS TEXT), 'string', CAST(X'C328FE00E282' AS TEXT))");
    auto store = open();
    // The key bytes 6B FF 80 are "k\xff\x80". The value has a NUL as its fourth byte, so its
    // length of 6 is given explicitly; reading it as a C string would stop after three bytes.
    EXPECT_EQ(store->getString("k\xff\x80"), std::string("\xc3\x28\xfe\0\xe2\x82", 6));
    EXPECT_EQ(store->getInt("good"), 7);
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.joined();
}

TEST_F(SqlitePrefsTest, BadRowsAreSkippedAndTheRestLoads) {
    // One row the store must refuse, with the words its diagnostic must contain. The value is
    // pasted into the SQL as it stands, so a text value carries its own quotes.
    struct BadRow {
        const char* key;
        const char* type;
        const char* value;  // SQL literal
        const char* reason;
    };
    // The numbers sit just past the limits: 2147483648 is one above the largest 32-bit int,
    // -2147483649 one below the smallest, and 4294967296 is 2 to the power 32. Floats are stored
    // as integers holding their bits, which is why 1.5 in a float row is "not an integer".
    const std::vector<BadRow> rows = {
        {"unknown-type", "bool", "1", "unknown type"},
        {"int-too-big", "int", "2147483648", "32 bits"},
        {"int-too-small", "int", "-2147483649", "32 bits"},
        {"float-too-big", "float", "4294967296", "32 bits"},
        {"int-as-text", "int", "'12'", "not an integer"},
        {"float-as-real", "float", "1.5", "not an integer"},
        {"string-as-int", "string", "5", "not text"},
        {"string-as-null", "string", "NULL", "not text"},
    };
    {
        auto store = open();
        store->setInt("good", 7);
    }
    for (const BadRow& row : rows)
        runSql(std::string("INSERT INTO prefs VALUES ('") + row.key + "', '" + row.type + "', " + row.value + ")");

    auto store = open();
    ASSERT_NE(dynamic_cast<SqlitePrefStore*>(store.get()), nullptr) << diagnostics.joined();
    EXPECT_EQ(store->getInt("good"), 7);
    EXPECT_EQ(store->all().size(), 1u);
    // Exactly one message per bad row: none dropped, none repeated, and nothing about the good
    // row.
    EXPECT_EQ(diagnostics.messages.size(), rows.size()) << diagnostics.joined();
    for (const BadRow& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_FALSE(store->get(row.key).has_value());
        const auto contains = [](const std::string& text, const std::string& part) {
            return text.find(part) != std::string::npos;
        };
        bool reported = false;
        // One single message has to name the file, the key and the reason; finding the three
        // spread over several messages does not count.
        for (const auto& message : diagnostics.messages)
            reported = reported ||
                       (contains(message, path) && contains(message, row.key) && contains(message, row.reason));
        EXPECT_TRUE(reported) << diagnostics.joined();
    }
    // Bad rows alone must not condemn the file, because setting it aside would lose the good value
    // too.
    EXPECT_TRUE(namesStartingWith(dir, "prefs.db.corrupt-").empty());

    // A bad row is replaced by the next write to its key.
    store->setInt("unknown-type", 3);
    // Closes the store so that the check below reads the replaced row from disk.
    store.reset();
    diagnostics.messages.clear();
    EXPECT_EQ(open()->getInt("unknown-type"), 3);
    // Looks only for this key, since the other seven bad rows are still in the file and may be
    // reported again.
    EXPECT_FALSE(diagnostics.anyMentions("'unknown-type'")) << diagnostics.joined();
}

TEST_F(SqlitePrefsTest, DirectoryThatCannotBeCreatedKeepsValuesForTheRun) {
    // A plain file where a parent folder is needed blocks creation even for root, so this case
    // needs no change of rights.
    writeBytes(dir.file("file"), "a file, not a directory");
    const std::string blocked = dir.file("file/saves/prefs.db");
    auto store = SqlitePrefStore::open(blocked, diagnostics.log());
    EXPECT_TRUE(diagnostics.anyMentions(blocked)) << diagnostics.joined();
    store->setInt("still", 5);
    EXPECT_EQ(store->getInt("still"), 5);
    EXPECT_FALSE(store->allSaved());
    // Opening and the write that could not be saved share one message, so the log does not grow
    // with each change.
    EXPECT_EQ(diagnostics.messages.size(), 1u) << diagnostics.joined();
}

// Runs check in a child process, so it may drop root rights, take a mount namespace or lower its
// limits without touching the tests. check returns what went wrong, empty when all is well.
std::string runInChild(const std::function<std::string()>& check) {
    // The child's answer comes back through a pipe because memory is separate after fork: changes
    // the child makes to strings or to the test's diagnostics never reach the parent.
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == -1) return "no fork";
    if (child == 0) {
        close(channel[0]);
        const std::string problems = check();
        const ssize_t written = write(channel[1], problems.data(), problems.size());
        // _exit leaves without running the exit handlers and destructors inherited from the test
        // program, which would otherwise do the parent's cleanup a second time. A partial write
        // turns into a failing status.
        _exit(written == static_cast<ssize_t>(problems.size()) ? 0 : 1);
    }
    // The parent must close its own write end, or read would never see the end of the data and the
    // loop below would hang.
    close(channel[1]);
    std::string problems;
    char buffer[512];
    // Reads until the end before waiting. In the other order, a child with more text than the pipe
    // holds would block in write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        problems.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed may have sent nothing, and an empty answer means success, so its status
    // must be checked as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) problems += " (the check process failed)";
    return problems;
}

// Used both as the user id and as the group id.
constexpr uid_t kNobody = 65534;

// Root ignores file permissions, so a permission case runs as nobody, owning the save.
std::string becomeNobodyOwning(const std::string& saveDir) {
    // Both the folder and the file change hands, so that the later chmod calls are made by their
    // owner. Without root rights chown fails, and the case is reported as unavailable.
    for (const std::string& name : {saveDir, saveDir + "/prefs.db"})
        if (chown(name.c_str(), kNobody, kNobody) != 0) return "cannot hand the save to nobody";
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return "cannot drop root rights";
    return "";
}

bool anySetAside(const std::string& saveDir) {
    for (const auto& entry : fs::directory_iterator(saveDir))
        if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) return true;
    return false;
}

// A mount namespace of our own, so mounts made for a case vanish with its process.
std::string privateMounts() {
    // A new mount namespace can still share mount events with the old one. Marking everything
    // under "/" private keeps later mounts from showing up outside this process.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("no mount namespace: ") + std::strerror(errno);
    return "";
}

// What makes the save folder unwritable for a while, in a child process.
struct Obstacle {
    // If unavailable is not empty, lift holds no function and must not be called; checkRidesOut
    // returns before it gets that far.
    struct Blocked {
        std::string unavailable;      // why this machine cannot set the obstacle up
        std::function<void()> lift;  // takes the obstacle away again
    };
    const char* name;
    // Called in the child with a folder that already holds a closed, valid save.
    std::function<Blocked(const std::string& saveDir)> block;
};

std::vector<Obstacle> obstacles() {
    using Blocked = Obstacle::Blocked;
    return {
        {"ReadOnlyFile",
         [](const std::string& saveDir) {
             const std::string file = saveDir + "/prefs.db";
             if (std::string problem = becomeNobodyOwning(saveDir); !problem.empty()) return Blocked{problem, {}};
             // Only the file loses its write permission; the folder would still accept new files.
             chmod(file.c_str(), 0444);
             // Captures the path by value because lift is called long after this function has
             // returned.
             return Blocked{"", [file] { chmod(file.c_str(), 0644); }};
         }},
        {"ReadOnlyFolder",
         [](const std::string& saveDir) {
             if (std::string problem = becomeNobodyOwning(saveDir); !problem.empty()) return Blocked{problem, {}};
             // The reverse of the case above: the file keeps its permissions, but nothing can be
             // created or removed beside it, a -wal file included.
             chmod(saveDir.c_str(), 0555);
             return Blocked{"", [saveDir] { chmod(saveDir.c_str(), 0755); }};
         }},
        {"ReadOnlyMount",
         [](const std::string& saveDir) {
             if (std::string problem = privateMounts(); !problem.empty()) return Blocked{problem, {}};
             const char* dir = saveDir.c_str();
             // Binding the folder onto itself makes it a mount of its own, so the second call can
             // turn just this folder read-only and not the whole file system around it.
             if (mount(dir, dir, nullptr, MS_BIND, nullptr) != 0 ||
                 mount(nullptr, dir, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                 return Blocked{std::string("cannot mount read-only: ") + std::strerror(errno), {}};
             // Remounting without MS_RDONLY makes the same mount writable again; it stays in place
             // until the child ends.
             return Blocked{"", [saveDir] { mount(nullptr, saveDir.c_str(), nullptr, MS_BIND | MS_REMOUNT, nullptr); }};
         }},
        {"FullDisk",
         [](const std::string& saveDir) {
             const std::string file = saveDir + "/prefs.db";
             // Reads the save first because the new file system covers the folder and hides it.
             // The bytes are written back onto the small disk before the filler uses up the space.
             const std::string save = readBytes(file);
             if (std::string problem = privateMounts(); !problem.empty()) return Blocked{problem, {}};
             if (mount("tmpfs", saveDir.c_str(), "tmpfs", 0, "size=1m") != 0)
                 return Blocked{std::string("cannot mount a small disk: ") + std::strerror(errno), {}};
             writeBytes(file, save);
             const std::string filler = saveDir + "/filler";
             const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
             const std::string block(4096, 'f');
             // Writes blocks of 4096 bytes until one fails, which on this 1 MiB disk happens after
             // a few hundred at most.
             while (::write(fd, block.data(), block.size()) > 0) {
             }
             ::close(fd);
             return Blocked{"", [filler] { unlink(filler.c_str()); }};
         }},
        {"FileSizeLimit",
         [](const std::string&) {
             // Going over the size limit sends SIGXFSZ, which ends the process by default. With
             // the signal ignored, the write fails with an error that the store can handle.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             // Lowers only the soft limit to 0. The hard limit stays, so lift can raise the soft
             // one again without special rights.
             const rlimit none{0, limit.rlim_max};
             if (setrlimit(RLIMIT_FSIZE, &none) != 0) return Blocked{"cannot limit file sizes", {}};
             return Blocked{"", [limit] { setrlimit(RLIMIT_FSIZE, &limit); }};
         }},
        {"LockedByAnotherProgram",
         [](const std::string& saveDir) {
             sqlite3* other = nullptr;
             sqlite3_open((saveDir + "/prefs.db").c_str(), &other);
             // With a write-ahead log this transaction shuts out other writers but not readers, so
             // the save can still be loaded while writes fail.
             if (sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                 return Blocked{"cannot take the lock", {}};
             return Blocked{"", [other] {
                                sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                                sqlite3_close(other);
                            }};
         }},
    };
}

// GoogleTest finds this by its argument's type and prints the case name in place of the object's
// raw bytes.
void PrintTo(const Obstacle& obstacle, std::ostream* out) { *out << obstacle.name; }

class SqliteObstacleTest : public SqlitePrefsTest, public ::testing::WithParamInterface<Obstacle> {};

INSTANTIATE_TEST_SUITE_P(Unwritable, SqliteObstacleTest, ::testing::ValuesIn(obstacles()),
                         [](const auto& test) { return std::string(test.param.name); });

// The save must load, stay untouched while it cannot be written, and take every change kept in
// the meantime once it can.
std::string checkRidesOut(const Obstacle& obstacle, const std::string& saveDir) {
    const std::string path = saveDir + "/prefs.db";
    Obstacle::Blocked blocked = obstacle.block(saveDir);
    if (!blocked.unavailable.empty()) return "unavailable: " + blocked.unavailable;
    // Taken after the obstacle is in place, because setting it up may itself rewrite the file, as
    // the full-disk case does.
    const std::string before = readBytes(path);
    Diagnostics diagnostics;
    std::string problems;
    // Collects failures as text instead of using test macros, whose results would stay in the
    // child and be lost.
    const auto check = [&](bool ok, const char* what) {
        if (!ok) problems += std::string(what) + "; ";
    };
    {
        auto store = SqlitePrefStore::open(path, diagnostics.log());
        check(store->getInt("old") == 1 && store->getString("name") == "night shift", "saved values not loaded");
        store->setInt("new", 2);
        store->remove("gone");
        // Writes the key a second time while blocked. The latest pending value, 3, must win both
        // here and after reopening.
        store->setInt("new", 3);
        check(store->getInt("new") == 3 && !store->get("gone"), "pending writes do not read back");
        check(!store->allSaved(), "a write claims to be saved");
        check(readBytes(path) == before, "the file was changed");
        check(!anySetAside(saveDir), "the file was set aside");
        // The open and three blocked changes together may give only one message.
        check(diagnostics.messages.size() == 1 && diagnostics.anyMentions(path),
              "not exactly one diagnostic naming the file");
        blocked.lift();
        // One ordinary write after the obstacle is gone must also carry the waiting changes;
        // allSaved would stay false if only "later" were stored.
        store->setInt("later", 4);
        check(store->allSaved(), "writes do not resume once the file can be written");
    }
    // The first store may have logged that it recovered, so only messages from here on count
    // against the reopened file.
    const std::size_t beforeReopening = diagnostics.messages.size();
    auto reopened = SqlitePrefStore::open(path, diagnostics.log());
    check(reopened->getInt("old") == 1 && reopened->getInt("new") == 3 && reopened->getInt("later") == 4 &&
              !reopened->get("gone"),
          "changes made while blocked were lost");
    check(diagnostics.messages.size() == beforeReopening, "the reopened file gives diagnostics");
    return problems.empty() ? "" : problems + diagnostics.joined();
}

TEST_P(SqliteObstacleTest, LoadsTheSaveAndWritesOnceItCan) {
    // A folder inside the temporary one, so that changes of owner, permissions and mounts leave
    // the fixture's own folder alone.
    const std::string saveDir = dir.file("save");
    {
        // Prepared and closed before the fork, since a SQLite connection must not be carried into
        // a child process.
        auto store = SqlitePrefStore::open(saveDir + "/prefs.db", diagnostics.log());
        store->setInt("old", 1);
        store->setString("name", "night shift");
        store->setInt("gone", 9);
    }
    const std::string problems = runInChild([&] { return checkRidesOut(GetParam(), saveDir); });
    // Lacking the rights for an obstacle says nothing about the store, so the case is skipped. The
    // prefix is the one checkRidesOut puts before its reason.
    if (problems.rfind("unavailable: ", 0) == 0) GTEST_SKIP() << problems;
    EXPECT_EQ(problems, "");
}

TEST_F(SqlitePrefsTest, WritesBlockedByALockAreRetriedAtFlush) {
    auto store = open();
    store->setInt("before", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto& sqlite = dynamic_cast<SqlitePrefStore&>(*store);
    store->setInt("during", 2);
    // This flush fails too because the lock is still held; it must keep the change waiting and not
    // drop it.
    store->flush();
    EXPECT_FALSE(sqlite.allSaved());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // No new write comes before this call, so it shows that flush alone retries what is pending.
    store->flush();
    EXPECT_TRUE(sqlite.allSaved());
    EXPECT_EQ(open()->getInt("during"), 2);
    // After reporting trouble, the store must also say that saving works again.
    EXPECT_TRUE(diagnostics.anyMentions("saving again")) << diagnostics.joined();
}

TEST_F(SqlitePrefsTest, ClosingWithUnsavedChangesSaysSo) {
    {
        auto store = open();
        store->setInt("kept", 1);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The store lives for this one statement: it opens, fails to save because of the lock, and
    // reports the loss as it is destroyed.
    open()->setInt("kept", 2);
    // Closing a connection with an open transaction rolls it back and releases the lock, so the
    // last line can open the file freely.
    sqlite3_close(other);
    EXPECT_TRUE(diagnostics.anyMentions("1 unsaved change(s) lost")) << diagnostics.joined();
    EXPECT_EQ(open()->getInt("kept"), 1);
}

// ---- where saves live ----

class SaveLocationTest : public ::testing::Test {
protected:
    // FirstSetSourceWins pairs its values with these names by index, so the order here must match
    // its values array.
    static constexpr const char* kVariables[] = {"DEVRIYE_SAVE_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // Keeps "not set" apart from "set to an empty string", so that TearDown can restore
            // either one exactly.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            // Starts each test without these variables, so the settings of the machine running it
            // cannot change the result.
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SaveLocationTest, FirstSetSourceWins) {
    struct Case {
        const char* name;
        std::optional<std::string> cli;
        const char* saveDir;
        const char* dataHome;
        const char* home;
        std::string expected;
    };
    // In the three middle columns nullptr means unset and "" means set but empty. "data home" has
    // an empty save variable, which is passed over, so "/xdg" gives "/xdg/devriye". The relative
    // "xdg" is passed over as well and the home folder is used. With nothing set, the result is
    // the current folder.
    const std::vector<Case> cases = {
        {"option beats everything", "/cli", "/env", "/xdg", "/home/u", "/cli"},
        {"empty option is unset", "", "/env", "/xdg", "/home/u", "/env"},
        {"save dir variable", std::nullopt, "/env", "/xdg", "/home/u", "/env"},
        {"data home", std::nullopt, "", "/xdg", "/home/u", "/xdg/devriye"},
        {"relative data home is ignored", std::nullopt, nullptr, "xdg", "/home/u", "/home/u/.local/share/devriye"},
        {"home", std::nullopt, nullptr, nullptr, "/home/u", "/home/u/.local/share/devriye"},
        {"nothing set", std::nullopt, nullptr, nullptr, nullptr, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* values[] = {c.saveDir, c.dataHome, c.home};
        // Sets or clears all three variables for every case, so nothing from the previous case
        // remains.
        for (int i = 0; i < 3; ++i) {
            if (values[i]) setenv(kVariables[i], values[i], 1);
            else unsetenv(kVariables[i]);
        }
        EXPECT_EQ(eng::defaultSaveDir(c.cli), c.expected);
    }
}

TEST(SaveLocation, PrefsFileIsInTheSaveDir) {
    EXPECT_EQ(eng::prefsFilePath("/saves/devriye"), "/saves/devriye/prefs.db");
}

}  // namespace
