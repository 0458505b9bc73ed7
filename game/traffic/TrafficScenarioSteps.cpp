/*
 * Adds traffic steps and checks to the scenario runner. The traffic step plays frame by frame and
 * fills a shared Watch with each car's latest finished loop and the overlaps between car bodies;
 * the looping and apart checks then judge that record without playing anything. So a traffic step
 * has to come first, and each new one wipes the record of the one before. The car and removed
 * checks need no Watch, as they look at the live scene. A failed check is thrown as a
 * ScenarioFailure.
 */
#include "game/traffic/TrafficScenarioSteps.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/core/Scene.h"
#include "game/traffic/Waypoints.h"

namespace game {

namespace {

using Args = eng::ScenarioRunner::Args;

// A body's ground plan: a rectangle round its centre.
struct Footprint {
    eng::Vec2 centre, across, along;
    float halfAcross = 0, halfAlong = 0;
};

// Flattens the car's box collider onto the ground. A car without one gets the empty footprint,
// whose zero halfAlong makes overlap() pass it over.
Footprint footprintOf(const eng::Object& car) {
    const auto* box = car.get<eng::BoxCollider>();
    if (!box) return {};
    const eng::Vec3 c = car.transformPoint(box->center);
    const eng::Vec3 r = car.right(), f = car.forward();
    return {{c.x, c.z}, glm::normalize(eng::Vec2(r.x, r.z)), glm::normalize(eng::Vec2(f.x, f.z)), box->size.x / 2,
            box->size.z / 2};
}

float reach(const Footprint& f, eng::Vec2 axis) {
    return f.halfAcross * std::fabs(glm::dot(f.across, axis)) + f.halfAlong * std::fabs(glm::dot(f.along, axis));
}

// What a `traffic` step saw, for the expectations after it.
struct Watch {
    struct Car {
        const Waypoints* drive;
        int previous;
        // Seconds into the play; -1 until the first loop is finished.
        double lastLoopAt = -1;
    };
    std::vector<Car> cars;
    double playedFor = 0;
    std::vector<std::string> meetings;
};

// Separating axis test: two rectangles are apart exactly when their extents leave a gap along one
// of their four side directions. Two parallel cars 2 m wide with centres 2.5 m apart sideways are
// apart, since 2.5 > 1 + 1.
bool overlap(const Footprint& a, const Footprint& b) {
    if (a.halfAlong <= 0 || b.halfAlong <= 0) return false;
    const eng::Vec2 d = b.centre - a.centre;
    // Far apart for certain: the circles round the two rectangles do not meet.
    const float radii = std::hypot(a.halfAcross, a.halfAlong) + std::hypot(b.halfAcross, b.halfAlong);
    if (glm::dot(d, d) > radii * radii) return false;
    for (const eng::Vec2& axis : {a.across, a.along, b.across, b.along})
        if (std::fabs(glm::dot(d, axis)) > reach(a, axis) + reach(b, axis)) return false;
    return true;
}

void follow(eng::ScenarioRunner& runner, eng::Engine& engine, Watch& watch, long frames) {
    watch = Watch{};
    if (!engine.scene()) throw eng::ScenarioFailure("no scene is loaded");
    for (const Waypoints* w : engine.scene()->findComponents<Waypoints>()) watch.cars.push_back({w, w->current});
    // Shares its index with watch.cars and is sized once, then overwritten every frame.
    std::vector<Footprint> plans(watch.cars.size());
    for (long f = 1; f <= frames; ++f) {
        runner.runFrames(1);
        // Multiplied out from the frame number rather than summed, so rounding errors do not pile
        // up over a long play.
        watch.playedFor = static_cast<double>(f) * runner.frameTime();
        for (std::size_t i = 0; i < watch.cars.size(); ++i) {
            auto& c = watch.cars[i];
            // A destroyed car must lose its footprint, or its last one would go on meeting the
            // others.
            plans[i] = c.drive->destroyed() ? Footprint{} : footprintOf(c.drive->object());
            if (c.drive->destroyed()) continue;
            // A loop ends when the index comes back to 0 from another point. A car that starts at
            // 0 has to leave it and return before it counts.
            if (c.drive->current == 0 && c.previous != 0) c.lastLoopAt = watch.playedFor;
            c.previous = c.drive->current;
        }
        // Pairs are compared only after every plan is renewed, so both footprints come from the
        // same frame.
        for (std::size_t i = 0; i < plans.size(); ++i)
            for (std::size_t j = i + 1; j < plans.size(); ++j) {
                // Ten entries are kept at most, and a pair that stays overlapped adds one per
                // frame, so the list counts frames of contact rather than separate meetings.
                if (!overlap(plans[i], plans[j]) || watch.meetings.size() >= 10) continue;
                std::ostringstream m;
                m << watch.cars[i].drive->object().path() << " and " << watch.cars[j].drive->object().path() << " at "
                  << watch.playedFor << " s";
                watch.meetings.push_back(m.str());
            }
    }
}

void expectTraffic(const Watch& watch, const Args& args) {
    if (args.empty()) throw eng::ScenarioFailure("'expect traffic' needs looping SECONDS or apart");
    // Without this, both checks would pass on an empty record.
    if (watch.cars.empty()) throw eng::ScenarioFailure("no traffic was followed: play a 'traffic SECONDS' step first");
    if (args[0] == "apart") {
        if (!watch.meetings.empty()) {
            std::string all;
            for (const auto& m : watch.meetings) all += (all.empty() ? "" : "; ") + m;
            throw eng::ScenarioFailure("traffic cars apart", "no bodies overlapping", all);
        }
    } else if (args[0] == "looping" && args.size() > 1) {
        // With 60 s played and a window of 20, a loop finished at 40 s is recent enough and one at
        // 39 s is late. The separate test for a negative time matters when the window is longer
        // than the play: 60 - 90 = -30 would let the -1 of a car that never looped through.
        const double window = eng::ScenarioRunner::number(args[1]);
        std::string late;
        for (const auto& c : watch.cars)
            if (!c.drive->destroyed() && (c.lastLoopAt < 0 || c.lastLoopAt < watch.playedFor - window))
                late += (late.empty() ? "" : ", ") + c.drive->object().path();
        if (!late.empty())
            throw eng::ScenarioFailure("every car finished a loop in the last " + args[1] + " s", "all", "not " + late);
    } else {
        throw eng::ScenarioFailure("'expect traffic' needs looping SECONDS or apart");
    }
}

void expectCar(eng::Engine& engine, const Args& args) {
    if (args.size() < 3) throw eng::ScenarioFailure("'expect car' needs PATH FIELD VALUE");
    eng::Object* o = engine.scene() ? engine.scene()->find(args[0]) : nullptr;
    if (!o) throw eng::ScenarioFailure("no object at '" + args[0] + "'");
    const Waypoints* car = o->get<Waypoints>();
    if (!car) throw eng::ScenarioFailure("'" + args[0] + "' is no traffic car");
    const eng::FieldInfo* field = car->type().field(args[1]);
    if (!field) throw eng::ScenarioFailure("Waypoints has no field '" + args[1] + "'");
    // The field is compared in its JSON form: numbers with a tolerance of 1e-3, anything else by
    // its exact JSON text, so a string must be given with its quotes.
    const nlohmann::json actual = field->write(*car);
    const bool same = actual.is_number()
                          ? eng::ScenarioRunner::near(eng::ScenarioRunner::number(args[2]), actual.get<double>(), 1e-3)
                          : actual.dump() == args[2];
    if (!same) throw eng::ScenarioFailure(args[1] + " of " + args[0], args[2], actual.dump());
}

}  // namespace

void addTrafficScenarioSteps(eng::ScenarioRunner& runner, eng::Engine& engine) {
    // Shared by the step and its expectation, whose lambdas keep it alive after this function
    // returns. The runner and the engine are held by reference and must outlive the steps.
    auto watch = std::make_shared<Watch>();
    runner.addStep("traffic", [&runner, &engine, watch](const Args& args) {
        if (args.empty()) throw eng::ScenarioFailure("'traffic' needs SECONDS");
        follow(runner, engine, *watch, runner.framesFor(args[0]));
    });
    runner.addExpectation("traffic", [watch](const Args& args) { expectTraffic(*watch, args); });
    runner.addExpectation("car", [&engine](const Args& args) { expectCar(engine, args); });
    runner.addExpectation("removed", [&engine](const Args& args) {
        if (args.empty()) throw eng::ScenarioFailure("'expect removed' needs PATH");
        // With no scene loaded nothing can be found, and the check passes.
        if (engine.scene() && engine.scene()->find(args[0]))
            throw eng::ScenarioFailure(args[0] + " in the scene", "removed", "still there");
    });
}

}  // namespace game
