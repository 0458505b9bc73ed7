#include <benchmark/benchmark.h>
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
        dir_ = mkdtemp(pattern.data());
        store_ = eng::SqlitePrefStore::open(dir_ + "/prefs.db",
                                            [](const std::string& message) { std::cerr << message << '\n'; });
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;
    ~TempStore() {
        store_.reset();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    eng::PrefStore& store() { return *store_; }

private:
    std::string dir_;
    std::unique_ptr<eng::PrefStore> store_;
};

void BM_PrefsCommittedWriteInt(benchmark::State& state) {
    TempStore temp;
    std::int32_t value = 0;
    for (auto _ : state) temp.store().setInt("garage.money", ++value);
}
BENCHMARK(BM_PrefsCommittedWriteInt);

void BM_PrefsReadInt(benchmark::State& state) {
    TempStore temp;
    temp.store().setInt("garage.money", 1500);
    for (auto _ : state) benchmark::DoNotOptimize(temp.store().getInt("garage.money"));
}
BENCHMARK(BM_PrefsReadInt);

}  // namespace
