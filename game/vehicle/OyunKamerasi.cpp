#include "game/vehicle/OyunKamerasi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "game/flow/Keys.h"
#include "packages/vehicle/CarController.h"

namespace game {

void OyunKamerasi::bind(eng::Binder<OyunKamerasi>& b) {
    bindShared(b);
    b.field("oyuncu", &OyunKamerasi::oyuncu)
        .field("oyuncuLookAt", &OyunKamerasi::oyuncuLookAt)
        .field("playerSpeed", &OyunKamerasi::playerSpeed);
}

void OyunKamerasi::onCreate() {
    // Choices beyond the scene's cars are ordinary saved values, not faults: nothing is told.
    const int which = keys::get(engine().prefs(), keys::kWhichCar);
    if (which < 0 || which >= kCameraCarCount) {
        oyuncu = nullptr;  // the player car of the package's own choice stays
        return;
    }
    const std::string path = "Cars/test/PoliceCar" + std::to_string(which + 1);
    oyuncu = scene().find(path);
    if (which == 0) oyuncuLookAt = scene().find(path + "/LookAt");
    if (oyuncu) playerCar = oyuncu->get<pkg::CarController>();
}

void OyunKamerasi::update() {
    if (!playerCar || !playerCar->body()) return;
    const float t = std::clamp(engine().time().deltaTime() * 5, 0.f, 1.f);
    playerSpeed += (playerCar->speedKmh() - playerSpeed) * t;
}

void OyunKamerasi::lateUpdate() {
    pkg::CarCamera::lateUpdate();
    // Without a look-at point the package's own aim stands.
    if (oyuncuLookAt) object().lookAt(oyuncuLookAt->position());
    targetFov = minFov + (maxFov - minFov) * std::min(1.f, std::fabs(playerSpeed) / kWidestViewSpeed);
}

}  // namespace game
