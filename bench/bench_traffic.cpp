// City traffic per frame: route followers, lights, lamps and physics together, and the route
// follower on its own.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "game/Registry.h"
#include "engine/core/Object.h"
#include "engine/render/RenderComponents.h"
#include "game/vehicle/OnFootControls.h"
#include "game/traffic/SucluCar.h"
#include "game/traffic/HumanWaypoint.h"
#include "game/traffic/Waypoints.h"

namespace {

const eng::TypeRegistry& types() {
    static const eng::TypeRegistry registry = [] {
        eng::TypeRegistry t;
        eng::registerEngineTypes(t);
        game::registerGameTypes(t);
        return t;
    }();
    return registry;
}

// A content folder with the game's prefabs, an empty scene and the horn the cars carry.
class Content {
public:
    Content() {
        std::string pattern = (std::filesystem::temp_directory_path() / "devriye-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(dir_ + "/scenes");
        std::filesystem::create_directory_symlink(std::filesystem::path(DEVRIYE_CONTENT_DIR) / "prefabs",
                                                  dir_ + "/prefabs");
        std::ofstream(dir_ + "/scenes/Empty.json") << R"({"objects": []})";
        eng::SoundClip silence;
        silence.samples.assign(441, 0);
        eng::saveWav(dir_ + "/horn.wav", silence);
    }
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    ~Content() {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// An engine running `copies` cities side by side, each with its own traffic. They stand a ground's
// width (1000 m) apart, so that no city's bodies overlap another's and more cities measure a
// larger map rather than a denser one.
std::unique_ptr<eng::Engine> cities(const Content& content, int copies) {
    auto engine = std::make_unique<eng::Engine>(types(), std::make_unique<eng::MemoryPrefStore>(), content.dir());
    engine->sounds().loadDirectory(content.dir(), [](const std::string& e) { std::cerr << e << "\n"; });
    for (const auto& e : std::filesystem::directory_iterator(std::string(DEVRIYE_CONTENT_DIR) + "/assets"))
        if (const std::string error = engine->assets().loadFile(e.path().string()); !error.empty()) std::cerr << error << "\n";
    game::prepareGame(*engine);  // the prefabs name the game's meshes, walk cycles and outfits
    engine->loadScene("Empty");
    engine->frame(0);
    eng::SceneLoader loader(engine->services(), engine->contentDir());
    std::vector<std::string> errors;
    for (int i = 0; i < copies; ++i)
        for (const char* prefab : {"City", "BotCars"})
            if (eng::Object* root = loader.instantiate(*engine->scene(), prefab, nullptr, errors))
                root->setPosition({1000.f * static_cast<float>(i), 0, 0});
    if (!errors.empty()) {
        // A city that lost some of its objects would be measured as a cheaper one.
        for (const auto& e : errors) std::cerr << e << "\n";
        std::cerr << "the city did not load whole\n";
        std::exit(1);
    }
    engine->runPendingStarts();
    // Five seconds: the lamps have lain still for the two that physics waits before they sleep,
    // and the traffic has got going.
    for (int i = 0; i < 300; ++i) engine->frame(1.f / 60);
    return engine;
}

void BM_CityTrafficFrame(benchmark::State& state) {
    const Content content;
    auto engine = cities(content, static_cast<int>(state.range(0)));
    for (auto _ : state) engine->frame(1.f / 60);
    state.counters["cars"] = static_cast<double>(engine->scene()->findComponents<game::Waypoints>().size());
    state.counters["pairs"] = engine->physics().bullet().getPairCache()->getNumOverlappingPairs();
}
BENCHMARK(BM_CityTrafficFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

// One city with the officer on foot walking circles on the street beside the police car's place,
// the camera flying round him: his controls, the character controller's step in the physics
// world and his walk cycle, on top of the city's frame.
void BM_CityOfficerFrame(benchmark::State& state) {
    const Content content;
    auto engine = cities(content, 1);
    eng::Scene& scene = *engine->scene();
    scene.createObject("Main Camera").add<eng::Camera>();
    eng::SceneLoader loader(engine->services(), engine->contentDir());
    std::vector<std::string> errors;
    eng::Object* officer = loader.instantiate(scene, "Officer", nullptr, errors);
    for (const auto& e : errors) std::cerr << e << "\n";
    if (!officer) {
        state.SkipWithError("no officer");
        return;
    }
    officer->setPosition({39.95f, 0.2f, 0.4f});
    engine->runPendingStarts();
    auto* input = officer->get<game::ThirdPersonInput>();
    engine->input().press("w");
    for (int i = 0; i < 60; ++i) engine->frame(1.f / 60);
    for (auto _ : state) {
        input->CameraAngle += 1;  // so that he walks circles, not into a wall
        engine->frame(1.f / 60);
    }
    state.counters["walked_x"] = officer->position().x;
}
BENCHMARK(BM_CityOfficerFrame)->Unit(benchmark::kMillisecond);

// The drive and walk steps alone of every car and pedestrian of the city (route follower with
// each component's own speed rule), without physics or lights.
void BM_RouteFollowerStep(benchmark::State& state) {
    const Content content;
    auto engine = cities(content, 1);
    const auto cars = engine->scene()->findComponents<game::Waypoints>();
    const auto walkers = engine->scene()->findComponents<game::HumanWaypoint>();
    for (auto _ : state) {
        for (game::Waypoints* c : cars) c->drive(1.f / 60);
        for (game::HumanWaypoint* w : walkers) w->walk(1.f / 60);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cars.size() + walkers.size()));
    state.counters["followers"] = static_cast<double>(cars.size() + walkers.size());
}
BENCHMARK(BM_RouteFollowerStep)->Unit(benchmark::kNanosecond);

// One city with the suspect car escaping round its old town, never holding: BM_CityTrafficFrame/1
// plus what the suspect costs, its sensor's contacts with the traffic included.
void BM_CityWithSuspectFrame(benchmark::State& state) {
    const Content content;
    auto engine = cities(content, 1);
    eng::SceneLoader loader(engine->services(), engine->contentDir());
    std::vector<std::string> errors;
    eng::Object* suspect = loader.instantiate(*engine->scene(), "SuspectCar", nullptr, errors);
    const eng::Object* ring = engine->scene()->find("BotCars/Rotalar/Cevre");
    if (!suspect || !ring) {
        for (const auto& e : errors) std::cerr << e << "\n";
        state.SkipWithError("no suspect car or old town's outer road");
        return;
    }
    auto& suclu = *suspect->get<game::SucluCar>();
    suclu.waypoints = ring->children();
    suclu.maxSpeed = 24;
    suclu.hizArtis = 5;
    suspect->setPosition(ring->children().front()->position());
    engine->runPendingStarts();
    for (int i = 0; i < 300; ++i) engine->frame(1.f / 60);  // up to its escape speed
    for (auto _ : state) engine->frame(1.f / 60);
    state.counters["suspectSpeed"] = suclu.speed;
}
BENCHMARK(BM_CityWithSuspectFrame)->Unit(benchmark::kMillisecond);

}  // namespace
