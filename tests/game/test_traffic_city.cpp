// The city of the game's content with its traffic, on real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/SceneLoader.h"
#include "game/traffic/HumanWaypoint.h"
#include "game/traffic/SokakLambasi.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/Waypoints.h"
#include "tests/game/traffic_world.h"

namespace {

using eng::Object;
using eng::Vec3;
using game::Waypoints;
using traffic_test::World;

// A content folder whose prefabs are the game's and whose scenes are the test's own.
std::string contentWith(const std::string& scene, const std::string& json) {
    const auto dir = std::filesystem::temp_directory_path() / ("devriye_city_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "scenes");
    if (!std::filesystem::exists(dir / "prefabs"))
        std::filesystem::create_directory_symlink(std::filesystem::path(DEVRIYE_CONTENT_DIR) / "prefabs", dir / "prefabs");
    std::ofstream(dir / "scenes" / (scene + ".json")) << json;
    return dir.string();
}

struct CityWorld : World {
    explicit CityWorld(bool withCars = true)
        : World(contentWith(withCars ? "Traffic" : "CityOnly",
                            withCars ? R"({"objects": [{"prefab": "City"}, {"prefab": "BotCars"}]})"
                                     : R"({"objects": [{"prefab": "City"}]})")) {
        // The horn the cars carry, as a silent stand-in for the generated sound.
        const std::string sounds = contentDir() + "/sounds";
        std::filesystem::create_directories(sounds);
        eng::SoundClip silence;
        silence.samples.assign(4410, 0);
        eng::saveWav(sounds + "/horn.wav", silence);
        engine.sounds().loadDirectory(sounds, [](const std::string& e) { ADD_FAILURE() << e; });
        load(withCars ? "Traffic" : "CityOnly");
        EXPECT_TRUE(engine.loadErrors().empty());
    }
    std::string contentDir() { return engine.contentDir(); }
    std::vector<Waypoints*> cars() { return scene().findComponents<Waypoints>(); }
};

// The footprint of a car's body on the ground, as a rectangle around its centre.
struct Footprint {
    eng::Vec2 centre, axisX, axisZ;
    float halfX, halfZ;
};

Footprint footprint(const Object& car) {
    const auto* box = car.get<eng::BoxCollider>();
    const Vec3 c = car.transformPoint(box->center);
    const Vec3 f = car.forward(), r = car.right();
    return {{c.x, c.z}, glm::normalize(eng::Vec2(r.x, r.z)), glm::normalize(eng::Vec2(f.x, f.z)), box->size.x / 2,
            box->size.z / 2};
}

// Separating axis test of two rectangles.
bool overlap(const Footprint& a, const Footprint& b) {
    const eng::Vec2 d = b.centre - a.centre;
    for (const eng::Vec2& axis : {a.axisX, a.axisZ, b.axisX, b.axisZ}) {
        const float ra = a.halfX * std::fabs(glm::dot(a.axisX, axis)) + a.halfZ * std::fabs(glm::dot(a.axisZ, axis));
        const float rb = b.halfX * std::fabs(glm::dot(b.axisX, axis)) + b.halfZ * std::fabs(glm::dot(b.axisZ, axis));
        if (std::fabs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

TEST(TrafficCity, TenMinutesOfTrafficNeverLockUpAndCarsNeverMeet) {
    CityWorld w;
    const auto cars = w.cars();
    ASSERT_EQ(cars.size(), 32u);
    std::vector<int> loops(cars.size(), 0), lastLoopAt(cars.size(), 0), previous(cars.size(), 0);
    std::set<std::string> met;
    const int frames = 60 * 600;
    for (int f = 1; f <= frames; ++f) {
        w.frames(1);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            if (cars[i]->current == 0 && previous[i] != 0) {
                ++loops[i];
                lastLoopAt[i] = f;
            }
            previous[i] = cars[i]->current;
        }
        if (f % 3 == 0)
            for (std::size_t i = 0; i < cars.size(); ++i)
                for (std::size_t j = i + 1; j < cars.size(); ++j)
                    if (overlap(footprint(cars[i]->object()), footprint(cars[j]->object())))
                        met.insert(cars[i]->object().name() + " and " + cars[j]->object().name() + " at " +
                                   std::to_string(f / 60) + " s");
    }
    for (const auto& m : met) ADD_FAILURE() << "cars drove into each other: " << m;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i]->object().path());
        EXPECT_GE(loops[i], 3);
        EXPECT_GT(lastLoopAt[i], frames - 60 * 150) << "no loop finished in the last 150 s";
    }
}

}  // namespace
