#pragma once
// The gameplay scene holds several police car models; the saved "whichCar" picks the player's.
#include <string>

namespace eng {
class Component;
class Object;
}  // namespace eng

namespace game {

inline constexpr int kPoliceCarCount = 4;

// "Cars/test/PoliceCar1" .. "Cars/test/PoliceCar4" for 0..3; empty for any other value.
std::string policeCarPath(int whichCar);

// The player's car path by the saved choice; empty when the choice names no car.
std::string playerCarPath(const eng::Component& reader);

// Looks up `path` below the player's car into `slot`. A car that lacks the object keeps what the
// scene assigned, with a diagnostic.
void bindPlayerCarPart(const eng::Component& reader, const std::string& carPath, const char* part,
                       eng::Object*& slot);

}  // namespace game
