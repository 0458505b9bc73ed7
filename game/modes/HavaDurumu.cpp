/*
 * Sets a scene's weather and light once, when it is created: it picks a preset, switches the
 * matching objects on or off and writes sky, ambient light and fog into the scene's render
 * settings. In rain a repeating routine adds the flashes. The smaller components tie the sun's
 * strength to an object being on, switch lights by name and keep an object at an offset from the
 * leading camera.
 */
#include "game/modes/HavaDurumu.h"

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderComponents.h"
#include "game/flow/Keys.h"

namespace game {

namespace {

constexpr const char* kExposure = "_Exposure";

constexpr eng::Color kNightAmbient{0.3f, 0.3f, 0.3f, 0.3f};
constexpr eng::Color kBlueNightAmbient{0.3533737f, 0.3533737f, 0.6323529f, 1};
constexpr eng::Color kFogAmbient{0.38f, 0.52f, 0.72f, 0.3f};
constexpr eng::Color kFogColor{143 / 255.f, 143 / 255.f, 143 / 255.f, 100 / 255.f};

// The thunder's flash: blue, then white, then the grey the storm keeps until the next one.
constexpr eng::Color kFlashBlue{0.317f, 0.4078f, 0.847f, 0.3f};
constexpr eng::Color kFlashWhite{1, 0.9558824f, 0.9558824f, 0.3f};
constexpr eng::Color kStormGrey{0.6392157f, 0.6392157f, 0.6392157f, 0.6392157f};
constexpr double kFirstFlashWait = 4;
constexpr double kFlashStep = 0.2;
constexpr double kBetweenFlashes = 21;

void show(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void HavaDurumu::bind(eng::Binder<HavaDurumu>& b) {
    DEVRIYE_FIELD(b, yazi);
    DEVRIYE_FIELD(b, ThunderSes).required();
    DEVRIYE_FIELD(b, skyboxDef).required();
    DEVRIYE_FIELD(b, rain).required();
    DEVRIYE_FIELD(b, rainCar).required();
    DEVRIYE_FIELD(b, rainSes).required();
    DEVRIYE_FIELD(b, Gunes).required();
    DEVRIYE_FIELD(b, City).required();
    DEVRIYE_FIELD(b, CityNight).required();
    DEVRIYE_FIELD(b, fogDensity);
}

void HavaDurumu::onCreate() {
    show(City, false);
    show(CityNight, false);
    // May change yazi, so it comes before the preset is applied and before the rain test.
    choosePreset();
    applyPreset();
    if (yazi == kRain) startRoutine(thunder());
}

void HavaDurumu::choosePreset() {
    const eng::PrefStore& prefs = engine().prefs();
    // The menu's choice counts only while kStartGO is 0; otherwise yazi keeps its value from the
    // scene, as it does for a weather other than 0, 1 or 2.
    if (keys::get(prefs, keys::kStartGO) != 0) return;
    // The menu numbers its weathers differently from the presets: 1 is night, 2 is rain.
    const int weather = keys::get(prefs, keys::kFreeDriveWeather);
    if (weather == 0) yazi = kDay;
    else if (weather == 2) yazi = kRain;
    if (weather == 1) yazi = kNight;
}

void HavaDurumu::setExposure(float exposure) {
    if (eng::Material* sky = scene().render().sky) sky->setFloat(kExposure, exposure);
}

void HavaDurumu::applyPreset() {
    eng::RenderSettings& look = scene().render();
    switch (yazi) {
    case kDay:
        setExposure(1);
        show(City, true);
        show(CityNight, false);
        break;
    case kRain:
        // The sky is replaced first because setExposure works on the scene's current sky.
        look.sky = skyboxDef;
        setExposure(0.38f);
        for (eng::Object* o : {rain, rainCar, rainSes, City}) show(o, true);
        show(Gunes, false);
        show(CityNight, false);
        break;
    case kNight:
    case kBlueNight:
        setExposure(0.2f);
        look.ambient = yazi == kNight ? kNightAmbient : kBlueNightAmbient;
        show(CityNight, true);
        show(Gunes, false);
        show(City, false);
        break;
    case kFog:
        look.ambient = kFogAmbient;
        look.fog = true;
        look.fogColor = kFogColor;
        look.fogDensity = fogDensity;
        show(rain, false);
        show(rainSes, false);
        break;
    default:
        break;  // an unknown preset leaves the scene as authored, both cities hidden
    }
}

eng::Routine HavaDurumu::thunder() {
    eng::RenderSettings& look = scene().render();
    co_await eng::wait(kFirstFlashWait);
    look.ambient = kFlashBlue;
    if (ThunderSes) ThunderSes->play();
    co_await eng::wait(kFlashStep);
    look.ambient = kFlashWhite;
    co_await eng::wait(kFlashStep);
    look.ambient = kStormGrey;
    co_await eng::wait(kBetweenFlashes);
    // Each round ends by starting the next as a new routine, so the storm goes on without a loop
    // here.
    startRoutine(thunder());
}

void GunesIsigi::bind(eng::Binder<GunesIsigi>& b) { DEVRIYE_FIELD(b, intensity); }

// The sun's strength is one value for the whole scene, so the last component switched on or off
// decides it.
void GunesIsigi::onEnable() { scene().render().sunIntensity = intensity; }

void GunesIsigi::onDisable() { scene().render().sunIntensity = 0; }

void GeceIsiklari::switchAll(bool on) {
    std::vector<eng::Object*> lights;
    scene().visit([&](eng::Object& o) {
        if (o.name() == kLightName) lights.push_back(&o);
    });
    // Switched only after the walk has ended, so no object changes state while the scene is being
    // visited.
    for (eng::Object* o : lights) o->setActive(on);
}

void KameraTakip::bind(eng::Binder<KameraTakip>& b) { DEVRIYE_FIELD(b, offset); }

void KameraTakip::lateUpdate() {
    const eng::Camera* best = nullptr;
    scene().forEachComponent<eng::Camera>([&](const eng::Camera& c) {
        // Inset cameras are passed over. Of equal depths the first visited wins: 0, 2, 2 gives the
        // second camera. With no match the object stays where it is.
        if (c.isActiveAndEnabled() && !c.inset && (!best || c.depth > best->depth)) best = &c;
    });
    if (best) object().setPosition(best->object().position() + offset);
}

}  // namespace game
