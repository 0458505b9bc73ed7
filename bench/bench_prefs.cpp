/*
 * Times the SQLite preference store through the PrefStore interface: a write to a free file, a
 * write while a second connection holds the lock, and a read. Each benchmark builds its own store
 * before its loop, so creating and deleting the directory stays out of the measured time.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>

#include "engine/save/SqlitePrefStore.h"

namespace {

// A store in a fresh temporary directory, removed when the benchmark ends.
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "devriye-bench-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs the writable buffer of a non-const
        // string.
        dir_ = mkdtemp(pattern.data());
        store_ = eng::SqlitePrefStore::open(dir_ + "/prefs.db",
                                            [](const std::string& message) { std::cerr << message << '\n'; });
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;
    ~TempStore() {
        // The store goes first: as a member it would otherwise outlive this body and still be open
        // while its directory is removed.
        store_.reset();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    eng::PrefStore& store() { return *store_; }
    std::string path() const { return dir_ + "/prefs.db"; }

private:
    std::string dir_;
    std::unique_ptr<eng::PrefStore> store_;
};

void BM_PrefsCommittedWriteInt(benchmark::State& state) {
    TempStore temp;
    std::int32_t value = 0;
    // The value changes on each pass, so no write repeats what is already stored.
    for (auto _ : state) temp.store().setInt("garage.money", ++value);
}
BENCHMARK(BM_PrefsCommittedWriteInt);

// A write while another program holds the file: how long the frame that makes it waits.
void BM_PrefsWriteWhileLocked(benchmark::State& state) {
    TempStore temp;
    temp.store().setInt("garage.money", 0);
    sqlite3* other = nullptr;
    sqlite3_open(temp.path().c_str(), &other);
    // EXCLUSIVE takes the lock at once instead of at a first write, and it is held until the
    // COMMIT after the loop.
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    std::int32_t value = 0;
    for (auto _ : state) temp.store().setInt("garage.money", ++value);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_PrefsWriteWhileLocked)->Unit(benchmark::kMillisecond);

void BM_PrefsReadInt(benchmark::State& state) {
    TempStore temp;
    temp.store().setInt("garage.money", 1500);
    for (auto _ : state) benchmark::DoNotOptimize(temp.store().getInt("garage.money"));
}
BENCHMARK(BM_PrefsReadInt);

}  // namespace
