/*
 * Plays a randomly picked radio message, toggles a light and a sound by key, and copies rotation
 * between two objects. The radio acts when its handlers are called, the others poll every frame
 * and do nothing while a reference they need is unset.
 */
#include "game/vehicle/PoliceRadio.h"

#include "engine/app/Engine.h"
#include "engine/core/Object.h"

namespace game {

void PoliceRadio::bind(eng::Binder<PoliceRadio>& b) {
    DEVRIYE_FIELD(b, sayi);
    DEVRIYE_FIELD(b, Radio1);
    DEVRIYE_FIELD(b, Radio2);
    DEVRIYE_FIELD(b, Radio3);
    DEVRIYE_HANDLER(b, TelsizON);
    DEVRIYE_HANDLER(b, TelsizOFF);
}

void PoliceRadio::TelsizON() {
    sayi = engine().random().range(0, 3);
    // Any value other than 0 or 1 selects Radio3.
    eng::SoundSource* message = sayi == 0 ? Radio1 : sayi == 1 ? Radio2 : Radio3;
    if (message) message->play();
}

void PoliceRadio::TelsizOFF() {
    // Stops all three rather than the one `sayi` names, so a message from an earlier call is
    // silenced too.
    for (eng::SoundSource* s : {Radio1, Radio2, Radio3})
        if (s) s->stop();
}

void EnableLights::update() {
    if (myLight && engine().input().keyUp(kToggleKey)) myLight->setEnabled(!myLight->enabled());
}

void EnableSound::update() {
    if (pSound && engine().input().keyUp(kToggleKey)) pSound->setEnabled(!pSound->enabled());
}

void test::bind(eng::Binder<test>& b) {
    DEVRIYE_FIELD(b, go);
    DEVRIYE_FIELD(b, go2);
}

void test::update() {
    if (!go || !go2) return;
    const eng::Vec3 angles = go2->eulerAngles();
    go->setEulerAngles({angles.x, angles.x, angles.z});
}

}  // namespace game
