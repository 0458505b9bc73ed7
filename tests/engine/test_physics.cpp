#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/MeshBuilder.h"
#include "engine/save/MemoryPrefStore.h"
#include "engine/core/Scene.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::BoxCollider;
using eng::Object;
using eng::Rigidbody;
using eng::Space;
using eng::Vec3;

// Writes down every contact report its object hears.
class Recorder : public eng::Component {
public:
    static void bind(eng::Binder<Recorder>&) {}
    std::vector<std::string> log;
    eng::Contact last, lastHit;
    void onTriggerEnter(const eng::Contact& c) override { note("enter", c); }
    void onTriggerStay(const eng::Contact& c) override { note("stay", c); }
    void onTriggerExit(const eng::Contact& c) override { note("exit", c); }
    void onCollisionEnter(const eng::Contact& c) override {
        note("hit", c);
        lastHit = c;
    }
    int count(const std::string& kind) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(kind + " ", 0) == 0; }));
    }
    int count(const std::string& kind, const std::string& other) const {
        return static_cast<int>(std::count(log.begin(), log.end(), kind + " " + other));
    }

private:
    void note(const std::string& kind, const eng::Contact& c) {
        log.push_back(kind + " " + c.other->name());
        last = c;
    }
};

// The yard: a ground, a building tagged "Bina" at z 60 and a lamp at x 40; the rest is built by
// each test.
struct Yard {
    eng::TypeRegistry types = testkit::registry([](eng::TypeRegistry& t) { t.add<Recorder>("Recorder"); });
    std::unique_ptr<eng::Engine> engine;

    Yard() {
        engine = std::make_unique<eng::Engine>(types, std::make_unique<eng::MemoryPrefStore>(), DEVRIYE_TEST_DIR "/fixtures");
        engine->loadScene("PhysicsYard");
        engine->frame(0);
    }
    eng::Scene& scene() { return *engine->scene(); }
    Object& find(const std::string& path) { return *scene().find(path); }
    // One frame of one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->frame(eng::Time::kFixedStep);
    }

    Object& box(const std::string& name, Vec3 at, Vec3 size, bool trigger = false, Object* parent = nullptr) {
        Object& o = scene().createObject(name, parent);
        o.setPosition(at);
        auto& c = o.add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    Rigidbody& body(Object& o, bool kinematic, float mass = 1) {
        auto& rb = o.add<Rigidbody>();
        rb.isKinematic = kinematic;
        rb.mass = mass;
        return rb;
    }
    // A traffic car: a kinematic body with a sensor trigger ahead of it.
    Object& car(const std::string& name, Vec3 at) {
        Object& o = box(name, at, Vec3(2, 1.5f, 4));
        body(o, true);
        box("Sensor", at + Vec3(0, 0, 3), Vec3(2, 1.5f, 2), true, &o);
        return o;
    }
    Recorder& listen(Object& o) { return o.add<Recorder>(); }
};

float tiltDegrees(const Object& o) { return glm::degrees(std::acos(std::min(1.f, glm::dot(o.up(), eng::kUp)))); }

TEST(Physics, TriggerBeginsStaysAndEndsForBodiesMovedByTheirTransforms) {
    struct Case {
        const char* what;
        bool moveZone;  // otherwise the car drives through the zone
    };
    for (const Case& k : {Case{"car moved through a still zone", false}, Case{"zone moved over a still car", true}}) {
        SCOPED_TRACE(k.what);
        Yard y;
        Object& car = y.car("Car", Vec3(0, 1, 0));
        Object& zone = y.box("Zone", Vec3(0, 1, k.moveZone ? -20 : 20), Vec3(4, 3, 1), true);
        Recorder& atCar = y.listen(car);
        Recorder& atSensor = y.listen(*car.find("Sensor"));
        Recorder& atZone = y.listen(zone);
        y.steps(3);
        EXPECT_TRUE(atCar.log.empty());

        // Into the overlap in one jump, as a route follower or a traffic light would move it.
        if (k.moveZone)
            zone.setPosition(Vec3(0, 1, 3));
        else
            car.setPosition(Vec3(0, 1, 17));
        y.steps(1);
        EXPECT_EQ(atSensor.log, std::vector<std::string>{"enter Zone"});
        EXPECT_EQ(atCar.log, std::vector<std::string>{"enter Zone"});  // the Rigidbody's object hears its trigger
        EXPECT_EQ(atZone.log, std::vector<std::string>{"enter Sensor"});
        y.steps(10);
        EXPECT_EQ(atCar.count("stay"), 10);
        EXPECT_EQ(atZone.count("stay"), 10);

        if (k.moveZone)
            zone.setPosition(Vec3(0, 1, 30));
        else
            car.setPosition(Vec3(0, 1, 40));
        y.steps(5);
        EXPECT_EQ(atCar.count("exit"), 1);
        EXPECT_EQ(atZone.count("exit"), 1);
        EXPECT_EQ(atCar.log.back(), "exit Zone");
        EXPECT_EQ(atCar.count("enter"), 1);
    }
}

// Traffic moves a little each step. A trigger contact begins on the step the boxes first overlap
// and ends on the step they part, however near they came before or stay after.
TEST(Physics, ATriggerContactBeginsAndEndsOnTheStepTheBoxesOverlapAndPart) {
    struct Case {
        const char* what;
        float stepZ;  // the car's move each step
        int sensorEnters, carEnters, sensorLeaves, carLeaves;  // the step each is heard on
    };
    // The car's box spans z -2..2 and its sensor 2..4; the zone, 1 deep, stands 6.125 from the
    // car's centre, so that each overlap begins and ends half a move past an edge.
    for (const Case& k : {Case{"driving into the zone", 0.25f, 9, 17, 21, 37},
                          Case{"reversing into the zone", -0.25f, 33, 17, 45, 37}}) {
        SCOPED_TRACE(k.what);
        Yard y;
        Object& car = y.car("Car", Vec3(0, 1, 0));
        const float side = k.stepZ > 0 ? 1.f : -1.f;
        Recorder& atZone = y.listen(y.box("Zone", Vec3(0, 1, side * 6.625f), Vec3(4, 3, 1), true));
        y.steps(3);
        std::map<std::string, int> heardOn;
        for (int step = 1; step <= 50; ++step) {
            car.translate(Vec3(0, 0, k.stepZ), Space::World);
            atZone.log.clear();
            y.steps(1);
            for (const std::string& e : atZone.log) heardOn.emplace(e, step);
        }
        EXPECT_EQ(heardOn["enter Sensor"], k.sensorEnters);
        EXPECT_EQ(heardOn["enter Car"], k.carEnters);
        EXPECT_EQ(heardOn["exit Sensor"], k.sensorLeaves);
        EXPECT_EQ(heardOn["exit Car"], k.carLeaves);
    }
}

// Boxes meeting a trigger are answered by the engine's own overlap test, other shapes by
// Bullet's: each must begin, stay and end on the steps the shapes meet and part, and name the
// part of a body that overlaps.
TEST(Physics, ATriggerHearsEveryShapeItMeets) {
    struct Case {
        const char* what;
        std::function<void(Yard&, Object& body)> shape;  // the body's colliders, at the origin
        const char* heard;  // the collider the zone names
    };
    const std::vector<Case> cases = {
        {"a box", [](Yard& y, Object& o) { y.box("Part", Vec3(0, 5, 0), Vec3(1), false, &o); }, "Part"},
        {"the far one of a body's two boxes",
         [](Yard& y, Object& o) {
             y.box("Near", Vec3(-2, 5, 0), Vec3(1), false, &o);
             y.box("Far", Vec3(2, 5, 0), Vec3(1), false, &o);
         },
         "Far"},
        {"a turned box",
         [](Yard& y, Object& o) { y.box("Part", Vec3(0, 5, 0), Vec3(1), false, &o).setEulerAngles(Vec3(0, 45, 0)); }, "Part"},
        {"a sphere", [](Yard&, Object& o) { o.add<eng::SphereCollider>().radius = 0.5f; }, "Body"},
        {"a capsule",
         [](Yard&, Object& o) {
             auto& c = o.add<eng::CapsuleCollider>();
             c.radius = 0.5f;
             c.height = 1;
         },
         "Body"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        Object& body = y.scene().createObject("Body");
        body.setPosition(Vec3(0, 5, 0));
        k.shape(y, body);
        y.body(body, true);
        // The zone's near face at x 3; the far box or the sphere's edge reaches x 2.5 (3.2 turned).
        Object& zone = y.box("Zone", Vec3(3.5f + 0.75f, 5, 0), Vec3(1, 2, 2), true);
        Recorder& atZone = y.listen(zone);
        y.steps(2);
        const std::string heard = k.heard;
        const float reach = heard == "Far" ? 2.5f : std::string(k.what) == "a turned box" ? std::sqrt(0.5f) : 0.5f;
        std::vector<std::string> log;
        for (float gap : {0.25f, 0.05f, -0.05f, -0.3f, -0.05f, 0.05f, 0.25f}) {
            zone.setPosition(Vec3(reach + gap + 0.5f, 5, 0));
            atZone.log.clear();
            y.steps(1);
            log.push_back(atZone.log.empty() ? "" : atZone.log.front());
        }
        EXPECT_EQ(log, (std::vector<std::string>{"", "", "enter " + heard, "stay " + heard, "stay " + heard, "exit " + heard, ""}));
    }
}

TEST(Physics, AStillOverlapKeepsReportingStayWithoutFlicker) {
    Yard y;
    Object& car = y.car("Car", Vec3(0, 1, 0));
    Object& zone = y.box("Zone", Vec3(0, 1, 3), Vec3(4, 3, 1), true);
    Recorder& atZone = y.listen(zone);
    y.steps(300);  // long enough for the broadphase to park both as not moving
    EXPECT_EQ(atZone.count("enter"), 1);
    EXPECT_EQ(atZone.count("stay"), 299);
    EXPECT_EQ(atZone.count("exit"), 0);
    (void)car;
}

TEST(Physics, AnOverlapEndsExactlyOnceWhenEitherSideGoes) {
    struct Case {
        const char* what;
        std::function<void(Yard&, Object& car, Object& zone)> end;
        bool carHears;  // the car's side is still there to hear its end
    };
    const std::vector<Case> cases = {
        {"car deactivated", [](Yard&, Object& car, Object&) { car.setActive(false); }, false},
        {"car destroyed", [](Yard& y, Object& car, Object&) { y.scene().destroy(car); }, false},
        {"zone deactivated", [](Yard&, Object&, Object& zone) { zone.setActive(false); }, true},
        {"zone destroyed", [](Yard& y, Object&, Object& zone) { y.scene().destroy(zone); }, true},
        {"sensor collider disabled", [](Yard&, Object& car, Object&) { car.find("Sensor")->get<BoxCollider>()->setEnabled(false); }, true},
        // Left without a body, the sensor is static like the zone: two statics never touch.
        {"car's body disabled", [](Yard&, Object& car, Object&) { car.get<Rigidbody>()->setEnabled(false); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        Object& car = y.car("Car", Vec3(0, 1, 0));
        Object& zone = y.box("Zone", Vec3(0, 1, 3), Vec3(4, 3, 1), true);
        Recorder& atCar = y.listen(car);
        Recorder& atZone = y.listen(zone);
        y.steps(5);
        ASSERT_EQ(atZone.count("enter"), 1);
        k.end(y, car, zone);
        y.steps(10);
        const bool zoneGone = std::string(k.what).rfind("zone", 0) == 0;
        EXPECT_EQ(atZone.count("exit"), zoneGone ? 0 : 1);
        EXPECT_EQ(atCar.count("exit"), k.carHears ? 1 : 0);
        EXPECT_EQ(atZone.count("enter") + atCar.count("enter"), 2);  // nothing began again
        if (!zoneGone) {
            EXPECT_EQ(atZone.log.back(), "exit Sensor");
        }
    }
}

// Only the moved objects' bodies are carried along: a move must reach a static collider whether
// its own object or an object above it moved, however deep.
TEST(Physics, AMovedStaticColliderStillFollows) {
    struct Case {
        const char* what;
        int depth;  // how many objects above the collider the move is made on; 3: a new parent
    };
    for (const Case& k : {Case{"its own object moved", 0}, Case{"its parent moved", 1}, Case{"its grandparent moved", 2},
                          Case{"a parent it was moved under moved", 3}}) {
        SCOPED_TRACE(k.what);
        Yard y;
        Object& grandparent = y.scene().createObject("Block");
        Object& parent = y.scene().createObject("Street", &grandparent);
        Object& wall = y.box("Wall", Vec3(-20, 1, 0), Vec3(1, 2, 6), false, &parent);
        Object& other = y.scene().createObject("Other");
        Object& car = y.car("Car", Vec3(0, 1, 0));
        Recorder& atCar = y.listen(car);
        y.steps(3);
        ASSERT_TRUE(atCar.log.empty());

        if (k.depth == 3) wall.setParent(&other);
        Object* const moved[] = {&wall, &parent, &grandparent, &other};
        moved[k.depth]->translate(Vec3(20, 0, 3), Space::World);  // the wall now stands in the sensor
        y.steps(1);
        EXPECT_EQ(atCar.log, std::vector<std::string>{"enter Wall"});
        moved[k.depth]->translate(Vec3(-20, 0, 0), Space::World);
        y.steps(1);
        EXPECT_EQ(atCar.log.back(), "exit Wall");
    }
}

// Enabling and disabling rebuilds only the bodies concerned: the others keep their contacts.
TEST(Physics, ALampRemovedMidRunEndsItsContactsOnceAndLeavesTheOthers) {
    Yard y;
    Object& zone = y.box("Zone", Vec3(40, 1, 0), Vec3(6, 2, 6), true);
    Recorder& atZone = y.listen(zone);
    Object& other = y.box("OtherLamp", Vec3(42, 2.5f, 0), Vec3(0.3f, 5, 0.3f));
    y.body(other, false, 40);
    y.steps(60);  // both lamps stand in the zone, at rest
    ASSERT_EQ(atZone.count("enter"), 2);

    y.scene().destroy(y.find("Lamp"));
    Object& added = y.box("NewLamp", Vec3(38, 2.5f, 0), Vec3(0.3f, 5, 0.3f));
    y.body(added, false, 40);
    y.steps(30);
    EXPECT_EQ(atZone.count("exit", "Lamp"), 1);
    EXPECT_EQ(atZone.count("exit"), 1);
    EXPECT_EQ(atZone.count("enter", "OtherLamp"), 1) << "never ended, so never began again";
    EXPECT_EQ(atZone.count("enter", "NewLamp"), 1);
    EXPECT_LT(tiltDegrees(other), 1.f);
}

TEST(Physics, WhichPairsReportContacts) {
    enum class Kind { Static, Kinematic, Dynamic };
    struct Case {
        const char* what;
        Kind a;
        bool aTrigger;
        Kind b;
        bool bTrigger;
        const char* expected;  // the first report B hears, or "" for none
    };
    const std::vector<Case> cases = {
        {"static trigger, static solid", Kind::Static, true, Kind::Static, false, ""},
        {"kinematic solid, static solid", Kind::Kinematic, false, Kind::Static, false, ""},
        {"kinematic solid, kinematic solid", Kind::Kinematic, false, Kind::Kinematic, false, ""},
        {"kinematic trigger, static solid", Kind::Kinematic, true, Kind::Static, false, "enter A"},
        {"static trigger, kinematic solid", Kind::Static, true, Kind::Kinematic, false, "enter A"},
        {"kinematic trigger, kinematic trigger", Kind::Kinematic, true, Kind::Kinematic, true, "enter A"},
        {"dynamic solid, kinematic solid", Kind::Dynamic, false, Kind::Kinematic, false, "hit A"},
        {"dynamic solid, static trigger", Kind::Dynamic, false, Kind::Static, true, "enter A"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        auto make = [&](const char* name, Kind kind, bool trigger, Vec3 at) -> Object& {
            Object& o = y.box(name, at, Vec3(1), trigger);
            if (kind != Kind::Static) y.body(o, kind == Kind::Kinematic).useGravity = false;
            return o;
        };
        make("A", k.a, k.aTrigger, Vec3(0, 5, 0));
        Recorder& atB = y.listen(make("B", k.b, k.bTrigger, Vec3(0.5f, 5, 0)));
        y.steps(3);
        EXPECT_EQ(atB.log.empty() ? "" : atB.log.front(), std::string(k.expected));
    }
}

// Whether two colliders pair is settled by what each was when last built or switched: a change
// of kind mid-run must reach the pair test and the reports.
TEST(Physics, ACollidersNewKindDecidesItsPairsAndReports) {
    struct Case {
        const char* what;
        bool zoneTrigger, carKinematic;
        float carX;  // the zone stands at 0, 2 m wide
        std::function<void(Object& zone, Object& car)> change;
        std::vector<std::string> heard;  // by the zone, two steps before the change and two after
    };
    auto retrigger = [](Object& zone, bool trigger) {
        BoxCollider& c = *zone.get<BoxCollider>();
        c.setEnabled(false);
        c.isTrigger = trigger;
        c.setEnabled(true);
    };
    const std::vector<Case> cases = {
        {"a solid made a trigger", false, true, 0.5f, [&](Object& zone, Object&) { retrigger(zone, true); },
         {"enter Car", "stay Car"}},
        {"a trigger made solid", true, true, 0.5f, [&](Object& zone, Object&) { retrigger(zone, false); },
         {"enter Car", "stay Car", "exit Car"}},
        {"a kinematic body made dynamic", false, true, 0.5f,
         [](Object&, Object& car) { car.get<Rigidbody>()->isKinematic = false; }, {"hit Car"}},
        {"a dynamic body frozen, then moved into the zone", false, false, 5,
         [](Object&, Object& car) {
             car.get<Rigidbody>()->setKinematic(true);
             car.setPosition(Vec3(0.5f, 5, 0));
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        Object& zone = y.box("Zone", Vec3(0, 5, 0), Vec3(2), k.zoneTrigger);
        Object& car = y.box("Car", Vec3(k.carX, 5, 0), Vec3(1));
        y.body(car, k.carKinematic).useGravity = false;
        Recorder& atZone = y.listen(zone);
        y.steps(2);
        k.change(zone, car);
        y.steps(2);
        EXPECT_EQ(atZone.log, k.heard);
    }
}

TEST(Physics, CollidersOfOneBodyNeverTouchEachOther) {
    Yard y;
    Object& car = y.car("Car", Vec3(0, 1, 0));
    y.box("Inside", Vec3(0, 1, 0), Vec3(1), true, &car);  // a trigger wholly inside its own car
    Recorder& atCar = y.listen(car);
    y.steps(5);
    EXPECT_TRUE(atCar.log.empty());
}

TEST(Physics, CarHitsAStaticBuildingOnce) {
    Yard y;
    Object& car = y.box("PoliceCar", Vec3(0, 0.7f, 50), Vec3(2, 1.4f, 4));
    car.setTag("Player");
    Rigidbody& rb = y.body(car, false, 1500);
    Recorder& atCar = y.listen(car);
    Recorder& atBuilding = y.listen(y.find("Bina"));
    y.steps(1);
    Vec3 before{0};
    while (car.position().z < 52 && y.engine->time().frameCount() < 500) {
        rb.setVelocity(Vec3(0, rb.velocity().y, 10));  // driven at a steady speed up to the wall
        before = rb.velocity();
        y.steps(1);
    }
    y.steps(150);
    EXPECT_EQ(atCar.log, (std::vector<std::string>{"hit Ground", "hit Bina"})) << "pressed against the wall, still one collision";
    EXPECT_EQ(atCar.last.other->tag(), "Bina");
    EXPECT_NEAR(atCar.last.relativeSpeed, glm::length(before), 0.5f);
    EXPECT_LT(atCar.last.normal.z, -0.9f) << "points from the building back at the car";
    EXPECT_NEAR(atCar.last.point.z, 55, 0.2f);
    EXPECT_EQ(atBuilding.log, std::vector<std::string>{"hit PoliceCar"});
    EXPECT_GT(atBuilding.last.normal.z, 0.9f);
    EXPECT_LT(car.position().z, 53.1f) << "the wall stops the car";
}

TEST(Physics, ACarKnocksALampOver) {
    Yard y;
    Object& lamp = y.find("Lamp");
    y.steps(100);  // the lamp settles and sleeps on the ground
    EXPECT_LT(tiltDegrees(lamp), 1.f);
    Recorder& atLamp = y.listen(lamp);
    Object& car = y.box("PoliceCar", Vec3(40, 1, -10), Vec3(2, 1.4f, 4));
    car.setTag("Player");
    Rigidbody& rb = y.body(car, false, 1500);
    rb.setVelocity(Vec3(0, 0, 15));
    y.steps(200);
    EXPECT_GE(atLamp.count("hit", "PoliceCar"), 1);
    EXPECT_GT(tiltDegrees(lamp), 70.f) << "lies on the ground";
}

// A kinematic car moved by its transform hits a lamp at the car's speed, read before the step.
TEST(Physics, AKinematicBodyHitsAtTheSpeedItsObjectMoves) {
    Yard y;
    y.steps(100);  // the lamp settles on the ground
    Object& car = y.car("Car", Vec3(40, 1, -10));
    Recorder& atLamp = y.listen(y.find("Lamp"));
    for (int i = 0; i < 100 && atLamp.count("hit", "Car") == 0; ++i) {
        car.setPosition(car.position() + Vec3(0, 0, 0.2f));  // 10 m/s at 50 steps a second
        y.steps(1);
    }
    ASSERT_EQ(atLamp.count("hit", "Car"), 1);
    EXPECT_NEAR(atLamp.lastHit.relativeSpeed, 10, 0.5f);
}

// A kinematic body's velocities come from how its object moved over the last step: straight,
// turning slowly (where an arc cosine of the turn loses most), about a tilted axis, turning
// further than the small-turn path takes, past a right angle, and stopping.
TEST(Physics, AKinematicBodysVelocitiesFollowItsMoves) {
    constexpr float kStep = eng::Time::kFixedStep;
    struct Case {
        const char* what;
        Vec3 move;         // per step, in the world
        Vec3 axis;         // of the turn per step, in the world
        float degrees;     // per step
        bool stopsAfter;   // then stands still for a step
    };
    const Vec3 up = eng::kUp, tilted = glm::normalize(Vec3(1, 2, -0.5f));
    for (const Case& k : {Case{"straight", Vec3(0, 0, 0.2f), up, 0, false},
                          Case{"a bend", Vec3(0.1f, 0, 0.2f), up, 1.5f, false},
                          Case{"a slow bend", Vec3(0, 0, 0.2f), up, 0.05f, false},
                          Case{"rolling over", Vec3(0, 0.05f, 0), tilted, 3, false},
                          Case{"spun round quickly", Vec3(0), up, 40, false},
                          Case{"past a right angle", Vec3(0), tilted, 120, false},
                          Case{"stopping", Vec3(0.1f, 0, 0.2f), up, 1.5f, true}}) {
        SCOPED_TRACE(k.what);
        Yard y;
        Object& car = y.box("Car", Vec3(0, 5, 0), Vec3(2, 1.5f, 4));
        Rigidbody& rb = y.body(car, true);
        y.steps(1);
        for (int i = 0; i < 4; ++i) {
            car.setPosition(car.position() + k.move);
            car.setRotation(glm::angleAxis(glm::radians(k.degrees), k.axis) * car.rotation());
            y.steps(1);
        }
        if (k.stopsAfter) y.steps(1);
        const float keep = k.stopsAfter ? 0.f : 1.f;
        const Vec3 velocity = rb.velocity(), spin = rb.angularVelocity();
        const Vec3 wantVelocity = keep * k.move / kStep, wantSpin = keep * k.axis * glm::radians(k.degrees) / kStep;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(velocity[i], wantVelocity[i], 1e-3f) << "axis " << i;
            EXPECT_NEAR(spin[i], wantSpin[i], 1e-3f) << "axis " << i;
        }
    }
}

// The speed a component is told a kinematic body touches it with is its object's move over the
// step before, its turn included, also for a car that stood still first.
TEST(Physics, AKinematicBodyTouchesAtTheSpeedOfItsMove) {
    constexpr float kStep = eng::Time::kFixedStep;
    struct Case {
        const char* what;
        int standsFirst;  // steps
        Vec3 move;        // per step
        float yawDegrees; // per step
        Vec3 zoneAt, zoneSize;
    };
    for (const Case& k : {Case{"driving straight", 0, Vec3(0, 0, 0.2f), 0, Vec3(0, 1, 8), Vec3(4, 1, 1)},
                          Case{"driving off after a stop", 20, Vec3(0, 0, 0.2f), 0, Vec3(0, 1, 8), Vec3(4, 1, 1)},
                          Case{"round a bend", 0, Vec3(0, 0, 0.2f), 1.5f, Vec3(1.5f, 1, 8), Vec3(1, 1, 1)},
                          Case{"turning on the spot", 0, Vec3(0), 2, Vec3(1.7f, 1, 0), Vec3(0.4f, 1, 0.5f)},
                          Case{"turning on the spot after a stop", 20, Vec3(0), 2, Vec3(1.7f, 1, 0), Vec3(0.4f, 1, 0.5f)}}) {
        SCOPED_TRACE(k.what);
        Yard y;
        Object& car = y.box("Car", Vec3(0, 1, 0), Vec3(2, 1.5f, 4));
        y.body(car, true).useGravity = false;
        Object& zone = y.box("Zone", k.zoneAt, k.zoneSize);
        y.body(zone, false, 1000).useGravity = false;
        Recorder& atZone = y.listen(zone);
        y.steps(1 + k.standsFirst);
        ASSERT_TRUE(atZone.log.empty());
        for (int i = 0; i < 200 && atZone.log.empty(); ++i) {
            car.setPosition(car.position() + k.move);
            car.setRotation(glm::angleAxis(glm::radians(k.yawDegrees), eng::kUp) * car.rotation());
            y.steps(1);
        }
        ASSERT_EQ(atZone.log, std::vector<std::string>{"hit Car"});
        const Vec3 spin = eng::kUp * glm::radians(k.yawDegrees) / kStep;
        const Vec3 atPoint = k.move / kStep + glm::cross(spin, atZone.last.point - car.position());
        EXPECT_GT(glm::length(atPoint), 2.f);
        EXPECT_NEAR(atZone.last.relativeSpeed, glm::length(atPoint), 0.15f);
    }
}

// Only the bodies the step moves are kept for Bullet's islands; a body going reorders Bullet's
// objects, and each body must still sleep and wake with its own island.
TEST(Physics, BodiesSleepAndWakeByTheirOwnIslandAfterAnotherGoes) {
    Yard y;
    Object& a = y.box("A", Vec3(-20, 0.5f, 0), Vec3(1));
    Rigidbody& ra = y.body(a, false);
    Object& b = y.box("B", Vec3(20, 0.5f, 20), Vec3(1));
    Rigidbody& rb = y.body(b, false);
    y.steps(150);  // three seconds at rest: both asleep
    ASSERT_FALSE(ra.bulletBody()->isActive());
    ASSERT_FALSE(rb.bulletBody()->isActive());

    y.scene().destroy(y.find("Lamp"));  // built before them: Bullet moves its last object into its place
    Object& pusher = y.box("Pusher", Vec3(-20, 0.5f, -2), Vec3(1));
    y.body(pusher, true);
    y.steps(1);
    const Vec3 restingB = b.position();
    for (int i = 0; i < 40; ++i) {
        pusher.setPosition(pusher.position() + Vec3(0, 0, 0.1f));
        y.steps(1);
    }
    EXPECT_GT(a.position().z, 1.f) << "woken and pushed";
    EXPECT_EQ(b.position(), restingB);
    EXPECT_FALSE(rb.bulletBody()->isActive()) << "another island sleeps on";

    pusher.setPosition(Vec3(-20, 0.5f, -50));
    y.steps(200);
    EXPECT_FALSE(ra.bulletBody()->isActive()) << "at rest again, asleep again";
}

TEST(Physics, KinematicSwitchFreezesABodyWhereItIs) {
    Yard y;
    Object& crate = y.box("Crate", Vec3(0, 20, 0), Vec3(1));
    Rigidbody& rb = y.body(crate, false);
    y.steps(30);
    const Vec3 frozenAt = crate.position();
    ASSERT_LT(frozenAt.y, 19.f);
    rb.setKinematic(true);
    EXPECT_EQ(rb.velocity(), Vec3(0));
    y.steps(50);
    EXPECT_EQ(crate.position(), frozenAt);
    EXPECT_EQ(rb.velocity(), Vec3(0));

    crate.setPosition(frozenAt + Vec3(5, 0, 0));  // a frozen body still follows its object
    y.steps(1);
    EXPECT_EQ(crate.position(), frozenAt + Vec3(5, 0, 0));

    rb.setKinematic(false);
    y.steps(1);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 0.01f) << "falls again from rest";
    y.steps(200);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
}

TEST(Physics, KinematicFieldSetInTheSceneFreezesFromTheStart) {
    Yard y;
    Object& crate = y.box("Crate", Vec3(0, 20, 0), Vec3(1));
    y.body(crate, true);
    y.steps(20);
    EXPECT_EQ(crate.position(), Vec3(0, 20, 0));
}

TEST(Physics, VelocityGravityAndDrag) {
    Yard y;
    Object& a = y.box("A", Vec3(0, 10, 0), Vec3(1));
    Rigidbody& ra = y.body(a, false);
    ra.useGravity = false;
    ra.setVelocity(Vec3(2, 0, 0));  // before the body exists: taken over when it is built
    Object& b = y.box("B", Vec3(0, 10, 10), Vec3(1));
    Rigidbody& rbB = y.body(b, false);
    rbB.useGravity = false;
    rbB.drag = 0.5f;
    rbB.setVelocity(Vec3(2, 0, 0));
    y.steps(50);  // one second
    EXPECT_NEAR(a.position().x, 2, 0.05f);
    EXPECT_NEAR(a.position().y, 10, 1e-4f);
    EXPECT_NEAR(ra.velocity().x, 2, 1e-4f);
    EXPECT_LT(rbB.velocity().x, 1.5f);
    EXPECT_GT(rbB.velocity().x, 0.5f);
}

TEST(Physics, CentreOfMassFollowsTheColliders) {
    Yard y;
    // A dumbbell, heavy box left and light box right, resting on a narrow pillar under the heavy
    // end: it only balances there if its centre of mass is near the heavy box.
    y.box("Pillar", Vec3(-0.8f, 2, 0), Vec3(0.6f, 4, 2));
    Object& bell = y.scene().createObject("Bell");
    bell.setPosition(Vec3(0, 4.5f, 0));
    y.box("Big", Vec3(-1, 4.5f, 0), Vec3(1), false, &bell);
    y.box("Small", Vec3(1, 4.5f, 0), Vec3(0.5f), false, &bell);
    y.body(bell, false);
    y.steps(150);
    EXPECT_LT(tiltDegrees(bell), 2.f);
    EXPECT_NEAR(bell.position().y, 4.5f, 0.05f);
}

TEST(Physics, ContactPartIsNamedAsOther) {
    Yard y;
    Object& bell = y.scene().createObject("Bell");
    bell.setPosition(Vec3(0, 5, 0));
    y.box("Big", Vec3(-1, 5, 0), Vec3(1), false, &bell);
    y.box("Small", Vec3(1, 5, 0), Vec3(0.5f), false, &bell);
    Rigidbody& rb = y.body(bell, false);
    rb.useGravity = false;
    Recorder& atWall = y.listen(y.box("Wall", Vec3(3, 5, 0), Vec3(1, 4, 4)));
    Recorder& atSmall = y.listen(*bell.find("Small"));
    y.steps(1);
    rb.setVelocity(Vec3(3, 0, 0));
    y.steps(40);
    EXPECT_EQ(atWall.log, std::vector<std::string>{"hit Small"});
    EXPECT_EQ(atSmall.log, std::vector<std::string>{"hit Wall"});
}

TEST(Physics, MeshColliderCarriesBodiesAndAnUnknownMeshIsToldAbout) {
    Yard y;
    eng::MeshData quad;
    quad.vertices = {{Vec3(-5, 0, -5)}, {Vec3(5, 0, -5)}, {Vec3(5, 0, 5)}, {Vec3(-5, 0, 5)}};
    quad.indices = {0, 2, 1, 0, 3, 2};
    // Made by name, as the game's costly meshes are: the collider builds it.
    y.engine->meshes().addMaker("TestFloor", [quad] { return quad; });
    Object& floor = y.scene().createObject("Floor");
    floor.setPosition(Vec3(100, 10, 100));
    floor.add<eng::MeshCollider>().mesh = "TestFloor";
    Object& ball = y.scene().createObject("Ball");
    ball.setPosition(Vec3(100, 12, 100));
    ball.add<eng::SphereCollider>().radius = 0.5f;
    y.body(ball, false);
    y.steps(150);
    EXPECT_NEAR(ball.position().y, 10.5f, 0.05f);

    eng::LogCapture log;
    Object& bad = y.scene().createObject("Bad");
    bad.add<eng::MeshCollider>().mesh = "NoSuchMesh";
    y.steps(1);
    EXPECT_TRUE(log.contains("no mesh named 'NoSuchMesh'"));
}

TEST(Physics, SameInputsGiveTheSameResult) {
    auto run = [] {
        Yard y;
        Object& car = y.box("PoliceCar", Vec3(40.3f, 1, -10), Vec3(2, 1.4f, 4));
        y.body(car, false, 1500).setVelocity(Vec3(0.5f, 0, 15));
        y.steps(250);
        const Object& lamp = y.find("Lamp");
        return std::vector<float>{lamp.position().x, lamp.position().y, lamp.position().z, lamp.rotation().x,
                                  lamp.rotation().w, car.position().x, car.position().z};
    };
    EXPECT_EQ(run(), run());
}

}  // namespace

namespace {

TEST(Physics, BadSettingsAreToldAboutAndFallBackSafely) {
    Yard y;
    eng::LogCapture log;
    Object& weightless = y.box("Weightless", Vec3(100, 5, 0), Vec3(1));
    y.body(weightless, false, 0);
    Object& cart = y.box("Cart", Vec3(-100, 5, 0), Vec3(1));
    y.body(cart, false);
    Object& floor = y.scene().createObject("MeshFloor", &cart);
    floor.add<eng::MeshCollider>().mesh = "Anything";
    y.steps(100);
    EXPECT_TRUE(log.contains("Weightless: Rigidbody mass must be above 0; 1 is used"));
    EXPECT_TRUE(log.contains("Cart/MeshFloor: a mesh collider is static only"));
    EXPECT_NEAR(weightless.position().y, 0.5f, 0.05f) << "falls and rests like any body";
    EXPECT_NEAR(cart.position().y, 0.5f, 0.05f) << "the mesh left out neither holds it up nor pushes it";
}

}  // namespace
