/*
 * Makes the vehicle components known by name and gives scenarios a way to drive a car and check
 * its speed. The drive step works through the input axes and lets frames run, so the car is moved
 * by the same update path as in play, while the speed expectation only reads the car's state. Both
 * handlers keep references to the engine, and drive also to the runner, so these must live as long
 * as the steps can be run.
 */
#include "packages/vehicle/VehicleTypes.h"

#include <cmath>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/core/Scene.h"
#include "packages/vehicle/CarCamera.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/DriveControls.h"
#include "packages/vehicle/DriveInput.h"
#include "packages/vehicle/EngineSound.h"
#include "packages/vehicle/SkidMarks.h"

namespace pkg {

namespace {

using Args = eng::ScenarioRunner::Args;

// Streamed because std::to_string would write 1 as 1.000000; here it stays 1, and 47.5 stays 47.5,
// in failure messages.
std::string show(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

}  // namespace

void registerVehicleTypes(eng::TypeRegistry& types) {
    types.add<CarController>("CarController");
    types.add<DriveInput>("DriveInput");
    types.add<CarCamera>("CarCamera");
    types.add<SteeringWheelControl>("SteeringWheelControl");
    types.add<DriveButton>("DriveButton");
    types.add<TiltSteer>("TiltSteer");
    types.add<SkidMarks>("SkidMarks");
    types.add<EngineSound>("EngineSound");
}

void addVehicleScenarioSteps(eng::ScenarioRunner& runner, eng::Engine& engine) {
    runner.addStep("drive", [&runner, &engine](const Args& args) {
        if (args.size() < 4) throw eng::ScenarioFailure("'drive' needs THROTTLE STEER BRAKE SECONDS");
        const float throttle = eng::ScenarioRunner::number(args[0], 0, 1, "throttle");
        const float steer = eng::ScenarioRunner::number(args[1], -1, 1, "steer");
        const float brake = eng::ScenarioRunner::number(args[2], 0, 1, "brake");
        // All four arguments are read before the first axis is set, so an error thrown for one of
        // them leaves no axis held.
        const long frames = runner.framesFor(args[3]);
        eng::Input& in = engine.input();
        in.setAxis("gamepad_throttle", throttle);
        in.setAxis("gamepad_steer", steer);
        in.setAxis("gamepad_brake", brake);
        runner.runFrames(frames);
        for (const char* axis : {"gamepad_throttle", "gamepad_steer", "gamepad_brake"}) in.setAxis(axis, 0);
    });
    runner.addExpectation("speed", [&engine](const Args& args) {
        if (args.size() < 2) throw eng::ScenarioFailure("'expect speed' needs OBJECT KMH [TOLERANCE]");
        // The scene is looked up when the expectation runs, not when it is added, since a scenario
        // may have loaded another by then. With no scene at all, the failure is the same as for a
        // missing object.
        eng::Object* o = engine.scene() ? engine.scene()->find(args[0]) : nullptr;
        if (!o) throw eng::ScenarioFailure("no object at '" + args[0] + "'");
        const CarController* car = o->get<CarController>();
        if (!car) throw eng::ScenarioFailure("'" + args[0] + "' has no CarController");
        const float want = eng::ScenarioRunner::number(args[1]);
        const float tolerance = args.size() > 2 ? eng::ScenarioRunner::number(args[2], 0, 1000, "the tolerance") : 1.f;
        const float actual = car->speedKmh();
        // The wanted speed is reported as the scenario wrote it: "50" with tolerance 2 against an
        // actual 47.5 gives "50 ± 2" and "47.5".
        if (!eng::ScenarioRunner::near(want, actual, tolerance))
            throw eng::ScenarioFailure("speed of " + args[0] + " in km/h", args[1] + " ± " + show(tolerance), show(actual));
    });
}

}  // namespace pkg
