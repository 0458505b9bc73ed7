/*
 * Turns the saved car choice into a scene path and finds objects below that car. A choice outside
 * the range yields an empty path, which callers can test before binding parts.
 */
#include "game/vehicle/PlayerCar.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/Keys.h"

namespace game {

std::string policeCarPath(int whichCar) {
    if (whichCar < 0 || whichCar >= kPoliceCarCount) return "";
    return "Cars/test/PoliceCar" + std::to_string(whichCar + 1);
}

std::string playerCarPath(const eng::Component& reader) {
    return policeCarPath(keys::get(reader.engine().prefs(), keys::kWhichCar));
}

void bindPlayerCarPart(const eng::Component& reader, const std::string& carPath, const char* part,
                       eng::Object*& slot) {
    const std::string path = carPath + "/" + part;
    if (eng::Object* found = reader.scene().find(path)) {
        slot = found;
        return;
    }
    // Reached only when the lookup failed; `slot` has not been written, so its earlier value
    // survives.
    eng::Log::diagnostic(reader.object().path() + ": no object at '" + path + "'; keeping the scene's reference");
}

}  // namespace game
