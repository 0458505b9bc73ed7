#pragma once
// The police radio's recorded messages, and the car's small scripts: the P key switching a lamp
// or a sound, and an object copying another's orientation.
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderComponents.h"

namespace game {

// One of three messages at random when the scene starts and at each press of the on-button; a
// message still playing is not cut off, so two can overlap.
class PoliceRadio : public eng::Component {
public:
    static void bind(eng::Binder<PoliceRadio>& b);

    int sayi = 0;  // the last message drawn, 0 .. 2
    eng::SoundSource* Radio1 = nullptr;
    eng::SoundSource* Radio2 = nullptr;
    eng::SoundSource* Radio3 = nullptr;

    void onStart() override { TelsizON(); }

    void TelsizON();
    void TelsizOFF();
};

// The key that switches the lamp and the sound below, on its release.
inline constexpr const char* kToggleKey = "p";

class EnableLights : public eng::Component {
public:
    static void bind(eng::Binder<EnableLights>&) {}

    eng::Light* myLight = nullptr;

    void onStart() override { myLight = object().get<eng::Light>(); }
    void update() override;
};

class EnableSound : public eng::Component {
public:
    static void bind(eng::Binder<EnableSound>&) {}

    eng::SoundSource* pSound = nullptr;

    void onStart() override { pSound = object().get<eng::SoundSource>(); }
    void update() override;
};

// Sets `go`'s world angles to (x, x, z) of `go2`'s: the second angle takes the first, as it
// always has.
class test : public eng::Component {
public:
    static void bind(eng::Binder<test>& b);

    eng::Object* go = nullptr;
    eng::Object* go2 = nullptr;

    void update() override;
};

}  // namespace game
