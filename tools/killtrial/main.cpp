// killtrial: kills a process with SIGKILL at random moments while it writes saved state through
// the engine's store, then checks that the file is intact and holds every write the process saw
// committed. Each trial starts from the file the last one left.
// Usage: killtrial [--trials N] [--seed S] [--max-delay-us U]
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/save/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;
using eng::PrefValue;

constexpr int kKeys = 16;
constexpr int kFlushEvery = 50;

enum Kind : std::int32_t { kInt, kFloat, kString, kRemoved, kKinds };

// One write the child saw committed; small enough to reach the pipe in one piece.
struct Record {
    std::int32_t key;
    std::int32_t step;
    std::int32_t kind;
};

std::string keyName(int key) {
    std::string name = "key";
    return name += std::to_string(key);
}

// Every write's value follows from its step, so the value in the file says which write it was.
std::optional<PrefValue> valueOf(std::int32_t step, std::int32_t kind) {
    if (kind == kInt) return PrefValue(step);
    if (kind == kFloat) return PrefValue(static_cast<float>(step) + 0.5f);
    if (kind == kString) {
        // Lengths up to a few pages, so values spill into overflow pages.
        const std::size_t padding = (static_cast<std::uint32_t>(step) * 2654435761u) % 6000;
        std::string text = "v";
        text += std::to_string(step) + ":" + std::string(padding, 'x');
        return PrefValue(std::move(text));
    }
    return std::nullopt;
}

// The step a stored value was written at, or -1 if it is no value this tool writes.
std::int32_t stepOf(const PrefValue& value) {
    std::int32_t step = -1;
    if (const auto* number = std::get_if<std::int32_t>(&value)) step = *number;
    else if (const auto* real = std::get_if<float>(&value)) step = static_cast<std::int32_t>(*real);
    else if (const auto* text = std::get_if<std::string>(&value); text && !text->empty())
        step = std::atoi(text->c_str() + 1);
    const std::int32_t kind = value.index() == 0 ? kInt : value.index() == 1 ? kFloat : kString;
    return valueOf(step, kind) == value ? step : -1;
}

[[noreturn]] void writeUntilKilled(const std::string& path, std::int32_t firstStep, std::uint64_t seed, int report) {
    auto store = eng::SqlitePrefStore::open(path, [](const std::string& m) { std::cerr << "writer: " << m << '\n'; });
    std::mt19937_64 random(seed);
    for (std::int32_t step = firstStep;; ++step) {
        const auto key = static_cast<std::int32_t>(random() % kKeys);
        const Record record{key, step, static_cast<std::int32_t>(random() % kKinds)};
        const std::string name = keyName(key);
        const std::optional<PrefValue> value = valueOf(step, record.kind);
        if (!value) store->remove(name);
        else if (const auto* number = std::get_if<std::int32_t>(&*value)) store->setInt(name, *number);
        else if (const auto* real = std::get_if<float>(&*value)) store->setFloat(name, *real);
        else store->setString(name, std::get<std::string>(*value));
        if (step % kFlushEvery == 0) store->flush();
        // Nothing else uses the file, so every write must commit at once.
        if (!store->allSaved() || write(report, &record, sizeof record) != sizeof record) _exit(3);
    }
}

struct Trial {
    std::vector<Record> committed;
    bool killed = false;
};

// Forks a writer, kills it after delay, and collects what it reported.
Trial runWriter(const std::string& path, std::int32_t firstStep, std::uint64_t seed, std::chrono::microseconds delay) {
    Trial trial;
    int channel[2];
    if (pipe(channel) != 0) return trial;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        writeUntilKilled(path, firstStep, seed, channel[1]);
    }
    close(channel[1]);
    std::string bytes;
    const auto readSome = [&](int timeoutMs) {
        pollfd ready{channel[0], POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        bytes.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + delay;
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now())
        readSome(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()));
    kill(child, SIGKILL);
    while (readSome(-1)) {
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    trial.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    for (std::size_t at = 0; at + sizeof(Record) <= bytes.size(); at += sizeof(Record)) {
        Record record;
        std::memcpy(&record, bytes.data() + at, sizeof record);
        trial.committed.push_back(record);
    }
    return trial;
}

std::string quickCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else result = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// What the file must hold: per key, the step of the last write seen committed, and the last
// step of all. The write in flight at the kill may have committed too, unseen.
struct Expected {
    std::map<int, std::optional<PrefValue>> values;
    std::int32_t lastStep = 0;
};

// Counts the keys whose value is neither the last committed one nor the write in flight.
int countLost(const eng::PrefStore& store, const Expected& expected) {
    int lost = 0;
    int inFlight = 0;
    for (int key = 0; key < kKeys; ++key) {
        const std::optional<PrefValue> actual = store.get(keyName(key));
        const auto known = expected.values.find(key);
        const std::optional<PrefValue> wanted = known == expected.values.end() ? std::nullopt : known->second;
        if (actual == wanted) continue;
        // The unseen write: one key only, written at the next step, or removed.
        const bool next = !actual || stepOf(*actual) == expected.lastStep + 1;
        if (next && ++inFlight == 1) continue;
        ++lost;
        std::cerr << "lost: " << keyName(key) << " holds step " << (actual ? stepOf(*actual) : -1) << "\n";
    }
    return lost;
}

std::string option(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return argv[i + 1];
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = std::stoi(option(argc, argv, "--trials", "20"));
    const std::uint64_t seed = std::stoull(option(argc, argv, "--seed", "1"));
    const long maxDelayUs = std::stol(option(argc, argv, "--max-delay-us", "30000"));

    std::string pattern = (fs::temp_directory_path() / "devriye-killtrial-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "killtrial: cannot make a temporary folder\n";
        return 2;
    }
    const std::string path = pattern + "/prefs.db";
    std::mt19937_64 random(seed);
    Expected expected;
    int lost = 0, corrupt = 0, notKilled = 0;
    long checked = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const auto delay = std::chrono::microseconds(random() % static_cast<std::uint64_t>(maxDelayUs + 1));
        const Trial run = runWriter(path, expected.lastStep + 1, random(), delay);
        if (!run.killed) ++notKilled;
        for (const Record& record : run.committed) {
            expected.values[record.key] = valueOf(record.step, record.kind);
            expected.lastStep = record.step;
        }
        checked += static_cast<long>(run.committed.size());

        std::vector<std::string> problems;
        if (const std::string check = fs::exists(path) ? quickCheck(path) : "ok"; check != "ok")
            problems.push_back("quick check: " + check);
        auto store = eng::SqlitePrefStore::open(path, [&](const std::string& m) { problems.push_back(m); });
        if (!problems.empty()) {
            for (const auto& m : problems) std::cerr << "trial " << trial << ": " << m << "\n";
            ++corrupt;
            // Start the next trial on a fresh file.
            store.reset();
            fs::remove_all(pattern);
            fs::create_directory(pattern);
            expected = {};
            continue;
        }
        lost += countLost(*store, expected);
        // What is there now, checked above, is where the next writer starts.
        for (int key = 0; key < kKeys; ++key) expected.values[key] = store->get(keyName(key));
        expected.lastStep += 1;
    }
    std::error_code error;
    fs::remove_all(pattern, error);
    std::cout << "killtrial: " << trials << " trials, " << checked << " committed writes, " << lost << " lost, "
              << corrupt << " corrupt";
    if (notKilled) std::cout << ", " << notKilled << " writer(s) ended before the kill";
    std::cout << "\n";
    return lost == 0 && corrupt == 0 && notKilled == 0 ? 0 : 1;
}
