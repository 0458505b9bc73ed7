#pragma once
// The third-person view round a character: the camera sits at an offset in world axes turned
// about the vertical by an angle, and looks at a point above the character.
#include "engine/core/Math.h"

namespace eng {
class Object;
}

namespace pkg {

void placeOrbitCamera(eng::Object& camera, eng::Vec3 target, float angleDegrees, eng::Vec3 offset, float lookHeight);

}  // namespace pkg
