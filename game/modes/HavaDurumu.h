#pragma once
// Free drive's weather and time of day: sky, ambient light, fog, the sun, the day or night city,
// rain, and the thunder that keeps flashing in the rain. Plus the few helpers the weather objects
// of the gameplay scene need: the sun as an object, the night lights of the city, and rain that
// falls around whichever camera is looking.
#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Assets.h"

namespace game {

class HavaDurumu : public eng::Component {
public:
    static void bind(eng::Binder<HavaDurumu>& b);

    enum Preset { kDay = 0, kRain = 1, kNight = 2, kBlueNight = 3, kFog = 4 };

    int yazi = kDay;
    eng::SoundSource* ThunderSes = nullptr;
    eng::Material* skyboxDef = nullptr;
    eng::Object* rain = nullptr;
    eng::Object* rainCar = nullptr;
    eng::Object* rainSes = nullptr;
    eng::Object* Gunes = nullptr;
    eng::Object* City = nullptr;
    eng::Object* CityNight = nullptr;
    // The fog preset thickens the scene's fog to this, so the far city fades out.
    float fogDensity = 0.03f;

    void onCreate() override;

private:
    void choosePreset();
    void applyPreset();
    void setExposure(float exposure);
    eng::Routine thunder();
};

// The sun: lights the scene while its object is active.
class GunesIsigi : public eng::Component {
public:
    static void bind(eng::Binder<GunesIsigi>& b);
    float intensity = 1;
    void onEnable() override;
    void onDisable() override;
};

// The city's night: while its object is active, every object named "GeceIsik" in the scene
// (street lamps' lights, traffic cars' headlamps) is switched on. They sit on the lamps and cars
// themselves, so they go where those go.
class GeceIsiklari : public eng::Component {
public:
    static void bind(eng::Binder<GeceIsiklari>&) {}
    static constexpr const char* kLightName = "GeceIsik";
    void onEnable() override { switchAll(true); }
    void onDisable() override { switchAll(false); }

private:
    void switchAll(bool on);
};

// Keeps its object where the scene's main camera is, so that the rain falls around the player
// in the chase view and the cabin view alike.
class KameraTakip : public eng::Component {
public:
    static void bind(eng::Binder<KameraTakip>& b);
    eng::Vec3 offset{0};  // from the camera, in world axes
    void lateUpdate() override;
};

}  // namespace game
