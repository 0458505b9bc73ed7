/*
 * Places and aims a camera from the arguments alone, keeping no state between calls.
 */
#include "packages/character/OrbitCamera.h"

#include "engine/core/Object.h"

namespace pkg {

void placeOrbitCamera(eng::Object& camera, eng::Vec3 target, float angleDegrees, eng::Vec3 offset, float lookHeight) {
    // At angle 0 the offset applies unturned.
    camera.setPosition(target + eng::angleAxis(angleDegrees, eng::kUp) * offset);
    camera.lookAt(target + eng::Vec3(0, lookHeight, 0), eng::kUp);
}

}  // namespace pkg
