#pragma once
// The game modes' courses: the parking levels in the lot beside the city and the checkpoint
// races through its streets, as prefabs.
#include <nlohmann/json.hpp>

namespace citygen {

inline constexpr int kParkingLevels = 21;
inline constexpr int kRaceTracks = 22;

nlohmann::ordered_json parkingCourses();
nlohmann::ordered_json parkingList();  // the menu's level buttons
nlohmann::ordered_json raceTracks();

}  // namespace citygen
