#pragma once
// The vehicle package's component types and scenario steps.
namespace eng {
class Engine;
class ScenarioRunner;
class TypeRegistry;
}  // namespace eng

namespace pkg {

// CarController, DriveInput, CarCamera and the on-screen controls.
void registerVehicleTypes(eng::TypeRegistry& types);

// drive THROTTLE STEER BRAKE SECONDS: holds the gamepad's driving axes that long, then lets go
//   (throttle and brake 0..1, steer -1 full left .. 1 full right).
// expect speed OBJECT KMH [TOLERANCE]: the signed speed of the CarController on OBJECT (1 km/h
//   when no tolerance is given).
void addVehicleScenarioSteps(eng::ScenarioRunner& runner, eng::Engine& engine);

}  // namespace pkg
