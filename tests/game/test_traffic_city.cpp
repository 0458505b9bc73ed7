// The city of the game's content with its traffic, on real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/scene/SceneLoader.h"
#include "game/content/Models.h"
#include "game/traffic/HumanWaypoint.h"
#include "game/traffic/SokakLambasi.h"
#include "game/traffic/TrafficScenarioSteps.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/Waypoints.h"
#include "tests/game/game_content.h"
#include "tests/game/traffic_world.h"
#include "tools/citygen/CityPlan.h"

namespace {

using eng::Object;
using eng::Vec3;
using game::Waypoints;
using traffic_test::World;

// A content folder whose prefabs are the game's and whose scenes are the test's own.
std::string contentWith(const std::string& scene, const std::string& json) {
    const auto dir = traffic_test::tempFolder("city");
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
        testkit::loadGameContent(engine);
        load(withCars ? "Traffic" : "CityOnly");
        EXPECT_TRUE(engine.loadErrors().empty());
    }
    std::vector<Waypoints*> cars() { return scene().findComponents<Waypoints>(); }
};

// ---- What the city is made of ----

// The cars the police can pull over: object name and the path it is looked up by.
const std::pair<const char*, const char*> kPullOverCars[] = {
    {"BotCarTaxi", "BotCars/BotAraba1/BotCarTaxi"}, {"BotCar2", "BotCars/BotAraba2/BotCar2"},
    {"BotCar3", "BotCars/BotAraba3/BotCar3"},       {"BotCarTruck", "BotCars/BotAraba4/BotCarTruck"},
    {"BotCar4", "BotCars/BotAraba5/BotCar4"},       {"BotCar6", "BotCars/BotAraba7/BotCar6"},
    {"BotCar7", "BotCars/BotAraba8/BotCar7"},       {"BotCar8", "BotCars/BotAraba9/BotCar8"},
    {"BotCar9", "BotCars/BotAraba10/BotCar9"},      {"BotCar10", "BotCars/BotAraba11/BotCar10"},
    {"BotCar11", "BotCars/BotAraba12/BotCar11"},    {"BotCar12", "BotCars/BotAraba13/BotCar12"},
    {"BotCar13", "BotCars/BotAraba14/BotCar13"},    {"BotCar14", "BotCars/BotAraba15/BotCar14"},
    {"BotCar15", "BotCars/BotAraba16/BotCar15"},    {"BotCar16", "BotCars/BotAraba17/BotCar16"},
    {"BotCar17", "BotCars/BotAraba18/BotCar17"},    {"BotCar18", "BotCars/BotAraba19/BotCar18"},
    {"BotCar19", "BotCars/BotAraba20/BotCar19"},    {"BotCar20", "BotCars/BotAraba21/BotCar20"},
    {"BotCar21", "BotCars/BotAraba22/BotCar21"},    {"BotCar22", "BotCars/BotAraba23/BotCar22"},
    {"BotCar23", "BotCars/BotAraba24/BotCar23"},    {"BotCar24", "BotCars/BotAraba25/BotCar24"},
    {"BotCar25", "BotCars/BotAraba26/BotCar25"},    {"BotCar26", "BotCars/BotAraba27/BotCar26"},
    {"BotCar27", "BotCars/BotAraba28/BotCar27"},    {"BotCar28", "BotCars/BotAraba29/BotCar28"},
    {"BotCar29", "BotCars/BotAraba30/BotCar29"},    {"BotCar30", "BotCars/BotAraba31/BotCar30"},
    {"BotCar31", "BotCars/BotAraba32/BotCar31"},    {"BotCar32", "BotCars/BotAraba33/BotCar32"},
};

const eng::Collider* colliderOn(const Object& o, bool trigger) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<const eng::Collider*>(c.get()); col && col->isTrigger == trigger) return col;
    return nullptr;
}

TEST(TrafficCity, EveryPullOverCarIsWhereTheArrestZoneLooksAndTaggedForBothUses) {
    CityWorld w;
    // The city has more traffic than these; the rest have names the arrest zone does not know.
    EXPECT_GT(w.cars().size(), std::size(kPullOverCars));
    for (const auto& [name, path] : kPullOverCars) {
        SCOPED_TRACE(path);
        Object* car = w.scene().find(path);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->name(), name);
        // The arrest zone sees this body under this name; other cars hold for the "BotCar" body.
        EXPECT_EQ(car->tag(), "TutuklananCar");
        EXPECT_NE(colliderOn(*car, false), nullptr);
        const auto* rb = car->get<eng::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_TRUE(rb->isKinematic);
        bool holdBody = false, sensor = false;
        for (const Object* child : car->children()) {
            holdBody = holdBody || (child->tag() == "BotCar" && colliderOn(*child, false));
            // An untagged sensor: a car touched by it must not stop for it.
            sensor = sensor || (colliderOn(*child, true) && child->tag() == "Untagged");
        }
        EXPECT_TRUE(holdBody);
        EXPECT_TRUE(sensor);
        const auto* drive = car->get<Waypoints>();
        ASSERT_NE(drive, nullptr);
        EXPECT_GE(drive->waypoints.size(), 20u);
        EXPECT_EQ(drive->current, 0);
        ASSERT_NE(drive->horn, nullptr);
        EXPECT_NE(drive->horn->clip, nullptr);
        // It sets off towards its first point, not back round the loop.
        const Vec3 ahead = drive->waypoints[0]->position() - car->position();
        EXPECT_GT(glm::dot(glm::normalize(ahead), car->forward()), 0.99f);
    }
}

TEST(TrafficCity, PedestriansBuildingsAndLampsAreSetUpForTheTraffic) {
    CityWorld w(false);
    const auto walkers = w.scene().findComponents<game::HumanWaypoint>();
    EXPECT_GE(walkers.size(), 40u);
    for (const auto* h : walkers) {
        SCOPED_TRACE(h->object().path());
        EXPECT_EQ(h->object().tag(), "Human");
        EXPECT_NE(colliderOn(h->object(), false), nullptr);
        ASSERT_FALSE(h->waypoints.empty());
        EXPECT_LT(h->maxSpeed, 2.f);  // walking pace
        // On the pavement, never on a road: every point at least 8.5 from a road's centre line.
        for (const Object* p : h->waypoints) {
            const Vec3 at = p->position();
            for (int road = 0; road < citygen::kRoads; ++road) {
                EXPECT_GT(std::fabs(at.x - citygen::roadPosition(road)), 8.5f);
                EXPECT_GT(std::fabs(at.z - citygen::roadPosition(road)), 8.5f);
            }
        }
    }
    const auto buildings = w.scene().findAllWithTag("Bina");
    EXPECT_GE(buildings.size(), 30u);
    for (const Object* b : buildings) EXPECT_NE(colliderOn(*b, false), nullptr) << b->path();
    const auto lamps = w.scene().findComponents<game::SokakLambasi>();
    EXPECT_GE(lamps.size(), 40u);
    for (const auto* l : lamps) {
        const auto* rb = l->object().get<eng::Rigidbody>();
        ASSERT_NE(rb, nullptr) << l->object().path();
        EXPECT_FALSE(rb->isKinematic);
    }
}

// The far city rings the whole city: every street, block and prop and the parking lot east of it
// lie inside its nearest buildings, so none stands in it and no street runs out before it.
TEST(TrafficCity, TheFarCityRingsEveryStreetAndTheParkingLot) {
    CityWorld w(false);
    const Object* sector = w.scene().find("City/Ufuk/UzakSehir1");
    ASSERT_NE(sector, nullptr);
    const Vec3 middle = sector->position();
    const float nearest = game::kSkylineNear - 20;  // half the widest far building back
    auto inside = [&](Vec3 at) { return glm::length(glm::vec2(at.x - middle.x, at.z - middle.z)) < nearest; };
    int drawn = 0;
    w.scene().visit([&](Object& o) {
        if (!o.get<eng::MeshRenderer>() || o.path().rfind("City/Ufuk/", 0) == 0 || o.name() == "Zemin") return;
        ++drawn;
        EXPECT_TRUE(inside(o.position())) << o.path();
    });
    EXPECT_GT(drawn, 1000);
    std::ifstream file(std::string(DEVRIYE_CONTENT_DIR) + "/prefabs/ParkingCourses.json");
    const auto lot = nlohmann::json::parse(file);
    const auto& at = lot.at("position");
    const Vec3 origin(at[0].get<float>(), at[1].get<float>(), at[2].get<float>());
    const float half = game::roadLayout().tileSize / 2;
    for (const auto& tile : lot.at("children").at(0).at("children")) {
        const auto& p = tile.at("position");
        const Vec3 centre = origin + Vec3(p[0].get<float>(), 0, p[2].get<float>());
        for (float dx : {-half, half})
            for (float dz : {-half, half}) EXPECT_TRUE(inside(centre + Vec3(dx, 0, dz))) << tile.at("name");
    }
}

// Samples of every car route, a step apart, with the direction driven there.
std::vector<std::pair<Vec3, Vec3>> laneSamples(World& w) {
    std::vector<std::pair<Vec3, Vec3>> samples;
    for (const Object* route : w.scene().find("BotCars/Rotalar")->children()) {
        const auto& pts = route->children();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec3 a = pts[i]->position(), b = pts[(i + 1) % pts.size()]->position();
            for (float t = 0; t < 1; t += 0.5f / glm::distance(a, b)) samples.push_back({a + (b - a) * t, glm::normalize(b - a)});
        }
    }
    return samples;
}

// Whether a ground point lies under a zone's box, in the box's own frame.
bool inside(const eng::Mat4& toZone, const eng::BoxCollider& box, Vec3 world) {
    const Vec3 local = Vec3(toZone * eng::Vec4(world, 1)) - box.center;
    return std::fabs(local.x) <= box.size.x / 2 && std::fabs(local.z) <= box.size.z / 2;
}

template <class Light>
std::vector<Object*> zonesOf(World& w) {
    std::vector<Object*> zones;
    for (auto* light : w.scene().findComponents<Light>()) zones.push_back(light->TrafikDur);
    return zones;
}

TEST(TrafficCity, EachStopZoneLiesAcrossTheLaneItGovernsAtRedAndClearOfEveryLaneAtGreen) {
    CityWorld w;
    const auto samples = laneSamples(w);
    auto zones = zonesOf<game::TrafikIsik>(w);
    const auto zones2 = zonesOf<game::TrafikIsik2>(w);
    EXPECT_GE(zones.size(), 20u);
    EXPECT_EQ(zones.size(), zones2.size());
    zones.insert(zones.end(), zones2.begin(), zones2.end());
    for (Object* zone : zones) {
        SCOPED_TRACE(zone->path());
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->tag(), "TrafikDur");
        EXPECT_NE(colliderOn(*zone, true), nullptr);
        const Vec3 start = zone->localPosition();
        for (float z : {2.64f, 7.37f}) {
            zone->setLocalPosition({start.x, start.y, z});
            // Which way the lane runs through the zone: all cars there head for one junction.
            int crossings = 0;
            Vec3 heading(0);
            const eng::Mat4 toZone = glm::inverse(zone->worldMatrix());
            for (const auto& [at, dir] : samples)
                if (inside(toZone, *zone->get<eng::BoxCollider>(), at)) {
                    ++crossings;
                    heading += dir;
                }
            if (z == 2.64f) {
                EXPECT_GT(crossings, 0) << "no route runs through the zone at red";
                EXPECT_NEAR(glm::length(heading), static_cast<float>(crossings), 1e-3f * crossings);
            } else {
                EXPECT_EQ(crossings, 0) << "a route runs through the zone at green";
            }
        }
        zone->setLocalPosition(start);
    }
}

// A car of the city's own kind, standing where the test puts it, with no route of its own.
Waypoints& probeCar(World& w, Vec3 at, Vec3 heading) {
    eng::SceneLoader loader(w.engine.services(), w.engine.contentDir());
    std::vector<std::string> errors;
    Object* car = loader.instantiate(w.scene(), "BotSedan", nullptr, errors);
    EXPECT_TRUE(errors.empty());
    car->setPosition(at);
    car->setRotation(eng::lookRotation(heading));
    return *car->get<Waypoints>();
}

TEST(TrafficCity, ACarOnTheGovernedLaneIsHeldByTheZoneAtRedAndLetGoAtGreen) {
    CityWorld w(false);
    for (auto* light : w.scene().findComponents<game::TrafikIsik>()) {
        Object& zone = *light->TrafikDur;
        SCOPED_TRACE(zone.path());
        // Across the lane at red: the zone's middle is on the lane's centre line.
        const Vec3 middle = zone.transformPoint(zone.get<eng::BoxCollider>()->center);
        const Vec3 along = zone.parent()->right() * -1.f;  // the light's local +X points back up the lane
        Waypoints& car = probeCar(w, {middle.x, 0, middle.z}, along);
        w.frames(3, 0.02f);
        EXPECT_TRUE(car.hizEvet);
        zone.setLocalPosition({zone.localPosition().x, zone.localPosition().y, 7.37f});
        w.frames(3, 0.02f);
        EXPECT_FALSE(car.hizEvet);
        zone.setLocalPosition({zone.localPosition().x, zone.localPosition().y, 2.64f});
        w.scene().destroy(car.object());
        w.frames(1, 0.02f);
    }
}

// A car driving straight along the lane of a light's zone through its junction, in the city
// without other traffic.
struct LaneRun {
    Waypoints* car = nullptr;
    Vec3 junction, heading;

    LaneRun(World& w, Object& zone, float startBack, float speed) {
        // The lane runs under the zone where the zone stands at red.
        const Object& light = *zone.parent();
        const Vec3 middle = light.transformPoint({zone.localPosition().x, 0, 2.64f});
        const Vec3 lane(middle.x, 0, middle.z);
        heading = -light.right();  // the light's local +X points back up the lane
        junction = lane + heading * (citygen::kZoneNear + citygen::kZoneLength / 2);  // beside the centre
        car = &probeCar(w, lane - heading * startBack, heading);
        car->maxSpeed = car->speed = speed;
        car->waypoints = {&w.object("Beyond", junction + heading * 60.f)};
    }
    float noseShortOfCentre() const { return glm::dot(junction - car->object().position(), heading) - 2.33f; }
};

TEST(TrafficCity, CarArrivingAtRedStopsShortOfTheJunctionAndDrivesOnAtGreen) {
    CityWorld w(false);
    auto* light = w.scene().findComponent<game::TrafikIsik>();
    LaneRun run(w, *light->TrafikDur, 40, 0);
    run.car->maxSpeed = 12;
    w.seconds(11.9);  // red, then yellow
    EXPECT_EQ(run.car->speed, 0);
    EXPECT_TRUE(run.car->hiz);
    EXPECT_GT(run.noseShortOfCentre(), game::roadLayout().roadHalfWidth) << "stopped in the crossing road";
    EXPECT_LT(run.noseShortOfCentre(), citygen::kZoneNear + citygen::kZoneLength + citygen::kSensorLength)
        << "stopped before its sensor reached the zone";
    w.seconds(0.2);  // green at 12 s
    EXPECT_FALSE(run.car->hiz);
    w.seconds(8);
    EXPECT_LT(run.noseShortOfCentre(), -10) << "has not crossed the junction";
}

TEST(TrafficCity, CarArrivingDuringTheYellowAfterGreenIsNotHeld) {
    CityWorld w(false);
    auto* light = w.scene().findComponent<game::TrafikIsik2>();
    w.seconds(10);
    // At 12 units/s its sensor reaches the zone's place a tenth of a second into the yellow, and
    // the car is past it before the red.
    LaneRun run(w, *light->TrafikDur, citygen::kZoneLength / 2 + 2.33f + citygen::kSensorLength + 1.2f, 12);
    for (int f = 0; f < 60 * 4; ++f) {
        w.frames(1);
        ASSERT_FALSE(run.car->hiz) << "held " << f << " frames into the yellow";
    }
    EXPECT_LT(run.noseShortOfCentre(), 0);
}

// ---- Street lamps on physics ----

// A heavy body driven into a lamp from 1.5 units away, like a car at 30 km/h.
Object& ram(World& w, Object& lamp, const std::string& tag) {
    const Vec3 at = lamp.position() + Vec3(0, 0, -2.5f);
    Object& body = w.object("Rammer", at + Vec3(0, 0.8f, 0), tag);
    auto& box = body.add<eng::BoxCollider>();
    box.size = {1.8f, 1.4f, 2};
    auto& rb = body.add<eng::Rigidbody>();
    rb.mass = 1500;
    rb.setVelocity({0, 0, 8.3f});
    return body;
}

float tilt(const Object& lamp) { return std::acos(std::clamp(lamp.up().y, -1.f, 1.f)) * 180 / 3.14159265f; }

TEST(TrafficCity, LampsStandStillUntilHitThenFallAndOnlyThePoliceCarsHitRemovesThem) {
    CityWorld w(false);
    w.seconds(2);  // settled
    Object& byPolice = *w.scene().find("City/Lambalar/Lamba1");
    Object& byTraffic = *w.scene().find("City/Lambalar/Lamba2");
    const Vec3 standing = byPolice.position();
    EXPECT_LT(tilt(byPolice), 0.5f);
    ram(w, byPolice, "Player");
    ram(w, byTraffic, "BotCar");
    w.seconds(3);
    EXPECT_GT(tilt(byPolice), 45) << "knocked, but still standing";
    EXPECT_GT(tilt(byTraffic), 45);
    EXPECT_GT(glm::distance(byPolice.position(), standing), 0.5f);
    w.seconds(6.5);  // under ten seconds since the hit
    EXPECT_NE(w.scene().find("City/Lambalar/Lamba1"), nullptr);
    w.seconds(1);
    EXPECT_EQ(w.scene().find("City/Lambalar/Lamba1"), nullptr);
    w.seconds(20);
    EXPECT_NE(w.scene().find("City/Lambalar/Lamba2"), nullptr);
    // The other lamps never moved.
    for (auto* lamp : w.scene().findComponents<game::SokakLambasi>()) {
        if (&lamp->object() == &byTraffic) continue;
        EXPECT_LT(tilt(lamp->object()), 0.5f) << lamp->object().path();
    }
}

// Two cars standing where the test puts them, and what the traffic steps make of them.
TEST(TrafficScenarioSteps, ReportCarsThatMeetStopLoopingOrStayInTheScene) {
    CityWorld w(false);
    std::ostringstream out;
    eng::ScenarioRunner runner(w.engine, out);
    game::addTrafficScenarioSteps(runner, w.engine);
    Waypoints& a = probeCar(w, {0, 0, 0}, {0, 0, 1});
    Waypoints& b = probeCar(w, {1, 0, 3}, {1, 0, 0});
    a.object().setName("A");
    b.object().setName("B");
    struct Case {
        const char* script;
        bool passes;
        const char* says;
    };
    const Case cases[] = {
        {"traffic 0.5\nexpect traffic apart", false, "A and B"},
        {"traffic 0.5\nexpect traffic looping 10", false, "not A, B"},
        {"expect removed A", false, "still there"},
        {"expect removed Nowhere", true, ""},
        {"expect car A maxSpeed 20", true, ""},
        {"expect car A hizEvet true", true, ""},
        {"expect car A speed 3", false, "speed of A"},
        {"expect car City Waypoints 1", false, "is no traffic car"},
        {"expect traffic sideways", false, "looping SECONDS or apart"},
        {"traffic nan", false, "not a number: 'nan'"},
        {"traffic -1", false, "must not be negative"},
        {"traffic 1e30", false, "more than 1000000 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        out.str("");
        EXPECT_EQ(runner.runText(c.script, "case") == 0, c.passes) << out.str();
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    }
    b.object().setPosition({10, 0, 3});
    out.str("");
    EXPECT_EQ(runner.runText("traffic 0.5\nexpect traffic apart", "case"), 0) << out.str();
}

}  // namespace
