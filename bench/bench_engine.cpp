// The engine core's per-frame costs: dispatching frame calls, waiting routines, a routine that
// restarts itself for hours, reading world positions in a deep hierarchy, and loading a large
// scene.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/core/Scene.h"

namespace {

// The smallest useful per-frame component: it turns a number a little each frame.
class Spinner : public eng::Component {
public:
    static void bind(eng::Binder<Spinner>& b) { b.field("speed", &Spinner::speed).field("target", &Spinner::target); }
    float speed = 1;
    float angle = 0;
    eng::Object* target = nullptr;
    void update() override { angle += speed; }
};

class Waiter : public eng::Component {
public:
    static void bind(eng::Binder<Waiter>&) {}
    eng::Routine Wait(double seconds) { co_await eng::wait(seconds); }
    // A repeating sequence, ended by starting a fresh copy of itself.
    eng::Routine Again() {
        co_await eng::wait(0);
        ++cycles;
        startRoutine(Again());
    }
    long cycles = 0;
};

// An engine with the bench components, on an empty scene in a temporary content folder.
class BenchEngine {
public:
    BenchEngine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "devriye-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        eng::registerEngineTypes(types_);
        types_.add<Spinner>("Spinner");
        types_.add<Waiter>("Waiter");
        engine_ = std::make_unique<eng::Engine>(types_, std::make_unique<eng::MemoryPrefStore>(), dir_);
        writeScene("Empty", nlohmann::json::array());
        load("Empty");
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;
    ~BenchEngine() {
        engine_.reset();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    eng::Engine& engine() { return *engine_; }
    eng::Scene& scene() { return *engine_->scene(); }
    void writeScene(const std::string& name, const nlohmann::json& objects) {
        std::filesystem::create_directories(dir_ + "/scenes");
        std::ofstream(dir_ + "/scenes/" + name + ".json") << nlohmann::json{{"objects", objects}}.dump();
    }
    bool load(const std::string& name) {
        engine_->loadScene(name);
        engine_->frame(0);
        return engine_->loadErrors().empty();
    }

private:
    std::string dir_;
    eng::TypeRegistry types_;
    std::unique_ptr<eng::Engine> engine_;
};

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

constexpr int kObjects = 10000;

// One frame of 10,000 objects, each with one per-frame component; per_object is the frame's
// time divided among them.
void BM_FrameDispatch10kObjects(benchmark::State& state) {
    BenchEngine b;
    for (int i = 0; i < kObjects; ++i) b.scene().createObject("Spinner" + std::to_string(i)).add<Spinner>();
    b.engine().frame(0);  // set-up
    for (auto _ : state) b.engine().frame(1.f / 60);
    state.counters["per_object"] = benchmark::Counter(double(state.iterations()) * kObjects,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch10kObjects);

// One frame with 10,000 routines waiting, none of them due.
void BM_Frame10kWaitingRoutines(benchmark::State& state) {
    BenchEngine b;
    Waiter& w = b.scene().createObject("Waiter").add<Waiter>();
    for (int i = 0; i < kObjects; ++i) w.startRoutine(w.Wait(1e9));
    for (auto _ : state) b.engine().frame(1.f / 60);
    state.counters["routines"] = double(b.scene().scheduler().count());
    state.counters["per_routine"] = benchmark::Counter(double(state.iterations()) * kObjects,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame10kWaitingRoutines);

// Three hours of frames at 60 a second, a routine restarting itself every frame: the scheduler
// must still hold one routine, and the process must not have grown.
void BM_SelfRestartingRoutineForThreeHours(benchmark::State& state) {
    BenchEngine b;
    Waiter& w = b.scene().createObject("Waiter").add<Waiter>();
    w.startRoutine(w.Again());
    for (int i = 0; i < 60 * 60; ++i) b.engine().frame(1.f / 60);  // the first minute settles the heap
    const long before = residentKilobytes();
    for (auto _ : state) b.engine().frame(1.f / 60);
    state.counters["routines"] = double(b.scene().scheduler().count());
    state.counters["cycles"] = double(w.cycles);
    state.counters["rss_before_kB"] = double(before);
    state.counters["rss_growth_kB"] = double(residentKilobytes() - before);
}
BENCHMARK(BM_SelfRestartingRoutineForThreeHours)->Iterations(3 * 60 * 60 * 60);

// 10,000 objects five levels deep (100 roots, then 400, 1,500, 3,000 and 5,000 below them); each
// frame the same 1% of them move, anywhere in the hierarchy, and every world position is read once, by
// slot from the scene's Transforms, as the renderer reads its matrices.
void BM_WorldPositions10kHierarchy(benchmark::State& state) {
    BenchEngine b;
    const int levels[] = {100, 400, 1500, 3000, 5000};
    std::vector<eng::Object*> objects;
    std::size_t above = 0;  // where the level above starts in `objects`
    for (int level = 0; level < 5; ++level) {
        const std::size_t start = objects.size();
        const std::size_t aboveCount = start - above;
        for (int i = 0; i < levels[level]; ++i) {
            eng::Object* parent = level == 0 ? nullptr : objects[above + std::size_t(i) % aboveCount];
            eng::Object& o = b.scene().createObject(std::to_string(objects.size()), parent);
            o.setLocalPosition({float(i % 7), 0.5f, float(i % 5)});
            o.setLocalEulerAngles({0, float(i % 360), 0});
            objects.push_back(&o);
        }
        above = start;
    }
    const std::size_t count = objects.size();
    const std::size_t moving = count / 100;
    const eng::Transforms& transforms = b.scene().transforms();
    if (transforms.size() != count) state.SkipWithError("the scene holds more than the objects measured");
    // Chosen once, as a game's movers are the same cars frame after frame. Stepping by 7,919 (a
    // prime) spreads them over every level; this stretch of that order has one root among them and
    // leaves 416 objects to bring up to date a frame, about the average of every stretch (424).
    std::vector<eng::Object*> movers;
    for (std::size_t i = 100; i < 100 + moving; ++i) movers.push_back(objects[i * 7919 % count]);
    for (auto _ : state) {
        for (eng::Object* o : movers) o->setLocalPosition(o->localPosition() + eng::Vec3(0.01f, 0, 0));
        eng::Vec3 sum{0};
        for (eng::TransformSlot slot = 0; slot < transforms.size(); ++slot) sum += transforms.position(slot);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_object"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldPositions10kHierarchy);

// A scene file of 2,000 objects: 200 cars of ten parts, each car with components that point at
// its own parts by relative path.
nlohmann::json bigScene() {
    nlohmann::json roots = nlohmann::json::array();
    for (int car = 0; car < 200; ++car) {
        nlohmann::json parts = nlohmann::json::array();
        for (int p = 0; p < 8; ++p)
            parts.push_back({{"name", "Part" + std::to_string(p)},
                             {"position", {p, 0, 0}},
                             {"components", {{{"type", "Spinner"}, {"speed", p}, {"target", "../Part0"}}}}});
        roots.push_back({{"name", "Car" + std::to_string(car)},
                         {"tag", "BotCar"},
                         {"position", {car, 0, 0}},
                         {"rotation", {0, car, 0}},
                         {"components", {{{"type", "Spinner"}, {"target", "./Body/Part3"}}, {{"type", "SoundSource"}}}},
                         {"children", {{{"name", "Body"}, {"children", parts}}}}});
    }
    return roots;
}

void BM_LoadScene2000Objects(benchmark::State& state) {
    BenchEngine b;
    b.writeScene("Big", bigScene());
    for (auto _ : state)
        if (!b.load("Big")) state.SkipWithError("the scene did not load");
    std::size_t objects = 0;
    b.scene().visit([&](eng::Object&) { ++objects; });
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
