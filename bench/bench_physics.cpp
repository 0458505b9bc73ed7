// One physics step of a city: kinematic traffic cars with sensor triggers and pedestrians moved
// by their transforms, static buildings, street lamps at rest and the player's raycast car
// driving; then the same city ten times over, to show how the cost grows.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/core/Scene.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/DriveInput.h"
#include "packages/vehicle/VehicleTypes.h"

namespace {

using eng::Object;
using eng::Vec3;

// A content folder holding one empty scene.
class EmptyContent {
public:
    EmptyContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "devriye-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(dir_ + "/scenes");
        std::ofstream(dir_ + "/scenes/Empty.json") << R"({"objects": []})";
    }
    EmptyContent(const EmptyContent&) = delete;
    EmptyContent& operator=(const EmptyContent&) = delete;
    ~EmptyContent() {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

struct Mover {
    Object* object;
    Vec3 start;
    float speed;  // metres per step along x
};

// `scale` copies of the city's bodies on one ground: per copy 40 traffic cars, 60 pedestrians,
// 300 buildings and 60 lamps, along east-west streets between blocks of buildings.
class City {
public:
    explicit City(int scale) {
        eng::registerEngineTypes(types_);
        pkg::registerVehicleTypes(types_);
        engine_ = std::make_unique<eng::Engine>(types_, std::make_unique<eng::MemoryPrefStore>(), content_.dir());
        engine_->loadScene("Empty");
        engine_->frame(0);
        const int streets = 10 * scale;
        const float length = 600;
        box("Ground", Vec3(0, -0.5f, streets * 20.f), Vec3(length + 200, 1, streets * 40.f + 100));
        for (int s = 0; s < streets; ++s) {
            const float z = s * 40.f;
            for (int i = 0; i < 30; ++i) {  // 30 buildings along the north side of each street
                Object& b = box("Bina", Vec3(-length / 2 + i * 20.f, 5, z + 16), Vec3(14, 10, 14));
                b.setTag("Bina");
            }
            for (int i = 0; i < 6; ++i) lamp(Vec3(-length / 2 + i * 100.f + 50, 0, z + 7));
            for (int i = 0; i < 4; ++i) trafficCar(Vec3(-length / 2 + i * 150.f, 0, z - 2), 0.3f);
            for (int i = 0; i < 6; ++i) pedestrian(Vec3(-length / 2 + i * 100.f, 0, z + 8), 0.03f);
        }
        playerCar(Vec3(0, 0.1f, -10));
        engine_->input().setAxis("gamepad_throttle", 0.6f);
        engine_->input().setAxis("gamepad_steer", 0.2f);
        for (int i = 0; i < 200; ++i) step();  // lamps settle and sleep, the car gets going
    }

    // What one fixed step costs: the route followers' moves, the car's own update and physics.
    void step() {
        ++steps_;
        for (const Mover& m : movers_) {
            const float x = std::fmod(static_cast<float>(steps_) * m.speed, 600.f);
            m.object->setPosition(m.start + Vec3(x, 0, 0));
        }
        eng::Scene& s = *engine_->scene();
        s.fixedUpdate();
        engine_->physics().step(s, eng::Time::kFixedStep);
    }

    // Pairs in Bullet's broadphase: what the narrow phase looks at each step.
    double overlappingPairs() { return engine_->physics().bullet().getPairCache()->getNumOverlappingPairs(); }

private:
    Object& box(const std::string& name, Vec3 at, Vec3 size, bool trigger = false, Object* parent = nullptr) {
        Object& o = engine_->scene()->createObject(name, parent);
        o.setPosition(at);
        auto& c = o.add<eng::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    void lamp(Vec3 at) {
        Object& o = engine_->scene()->createObject("Lamp");
        o.setPosition(at);
        auto& c = o.add<eng::BoxCollider>();
        c.size = Vec3(0.3f, 5, 0.3f);
        c.center = Vec3(0, 2.5f, 0);
        o.add<eng::Rigidbody>().mass = 40;
    }
    void trafficCar(Vec3 at, float speed) {
        Object& car = box("BotCar", at + Vec3(0, 0.8f, 0), Vec3(1.8f, 1.4f, 4.2f));
        car.setEulerAngles(Vec3(0, 90, 0));
        car.setTag("BotCar");
        car.add<eng::Rigidbody>().isKinematic = true;
        box("Sensor", car.position() + Vec3(3, 0, 0), Vec3(1.8f, 1.4f, 2), true, &car);
        movers_.push_back({&car, car.position(), speed});
    }
    void pedestrian(Vec3 at, float speed) {
        Object& o = engine_->scene()->createObject("Human");
        o.setPosition(at + Vec3(0, 0.9f, 0));
        o.setTag("Human");
        auto& c = o.add<eng::CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.8f;
        o.add<eng::Rigidbody>().isKinematic = true;
        movers_.push_back({&o, o.position(), speed});
    }
    void playerCar(Vec3 at) {
        Object& car = box("PoliceCar1", at, Vec3(1.8f, 0.9f, 4.4f));
        car.get<eng::BoxCollider>()->center = Vec3(0, 0.95f, 0);
        car.setTag("Player");
        car.add<eng::Rigidbody>().mass = 1500;
        car.add<pkg::DriveInput>();
        auto& controller = car.add<pkg::CarController>();
        Object* wheels[4];
        const Vec3 places[4] = {{-0.8f, 0.36f, 1.35f}, {0.8f, 0.36f, 1.35f}, {-0.8f, 0.36f, -1.35f}, {0.8f, 0.36f, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            wheels[i] = &engine_->scene()->createObject("Wheel", &car);
            wheels[i]->setLocalPosition(places[i]);
        }
        controller.wheelFrontLeft = wheels[0];
        controller.wheelFrontRight = wheels[1];
        controller.wheelRearLeft = wheels[2];
        controller.wheelRearRight = wheels[3];
        engine_->runPendingStarts();
    }

    EmptyContent content_;
    eng::TypeRegistry types_;
    std::unique_ptr<eng::Engine> engine_;
    std::vector<Mover> movers_;
    long steps_ = 0;
};

void BM_PhysicsCityStep(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    for (auto _ : state) city.step();
    state.counters["bodies"] = static_cast<double>(state.range(0) * 460 + 1);
    state.counters["pairs"] = city.overlappingPairs();
}
BENCHMARK(BM_PhysicsCityStep)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
