#pragma once
// Every mesh the game draws is generated here and registered under a fixed name. Parts that
// move or light up on their own (wheels, lamps, glass, steering wheel) are separate meshes, and
// the layouts below say where a scene puts them.
//
// Frames: a model's origin is on the ground under its middle, +Z is its front, +X its right.
#include <array>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace eng {
class Assets;
class TextureLibrary;
}  // namespace eng

namespace game {

void registerModels(eng::MeshLibrary& library);

// Walkers wear the shared "pedestrian_body", "pedestrian_leg" and "pedestrian_arm" meshes in one
// of these outfits: the materials "pedestrian_outfit_1" to "pedestrian_outfit_N", which show
// their rows of the outfit picture.
inline constexpr int kOutfitCount = 5;
inline constexpr const char* kOutfitPicture = "pedestrian_outfits";
void registerOutfits(eng::TextureLibrary& textures, eng::Assets& assets);

enum class CarKind { Police, Taxi, Sedan, Van, Bus };

// Wheel meshes spin about their X axis and look the same from both sides, so one mesh serves
// all four corners. Lamp meshes are small boxes centred on their point.
struct CarLayout {
    const char* body;   // mesh names; the sedan body is white so its material picks the paint
    const char* glass;  // tint with a translucent material
    const char* wheel;
    eng::Vec3 wheelFL, wheelFR, wheelRL, wheelRR;  // hub centres
    float wheelRadius;
    eng::Vec3 lightBar;  // centre of the roof bar's base; zero when the car has none
    eng::Vec3 signalLeft, signalRight;  // rear corners
    eng::Vec3 brakeLeft, brakeRight, reverseLeft, reverseRight, headLeft, headRight;
    eng::Vec3 driverSeat;     // top of the driver's seat cushion, where the seated figure goes
    eng::Vec3 steeringWheel;  // hub of the wheel
    // Turn the steering wheel mesh about its own Z, then pitch it by this (degrees about X).
    float steeringTilt;
    eng::Vec3 interiorCamera;  // the driver's eyes
    eng::Vec3 mirror;          // rear-view mirror, where the mirror camera looks back from
    eng::Vec3 spoilerMount;    // rear edge of the boot lid; spoiler meshes sit on this point
    eng::Vec3 bodyCenter, bodyHalfExtents;  // collision box around the body without wheels
};

const CarLayout& carLayout(CarKind kind);

// The roof bar of the police car, in the car's frame: red on the left, blue on the right and
// the two small white lamps between them.
struct LightBarLayout {
    std::array<eng::Vec3, 3> red, blue;
    std::array<eng::Vec3, 2> small;
};

const LightBarLayout& policeLightBar();

inline constexpr int kWheelVariants = 14;   // wheel_0 .. wheel_13
inline constexpr int kSpoilerVariants = 13;  // spoiler_1 .. spoiler_13
inline constexpr int kStickerVariants = 13;  // sticker_1 .. sticker_13, in the car's frame

// Road pieces are square tiles laid on a grid; straight pieces run along Z.
struct RoadLayout {
    float tileSize;       // edge of every road and pavement tile
    float laneWidth;
    int lanesEachWay;
    float roadHalfWidth;  // asphalt from -roadHalfWidth to +roadHalfWidth
    float kerbHeight;     // pavement top above the asphalt
    float zebraNear, zebraFar;  // distance of a junction's zebra crossing from its centre
};

const RoadLayout& roadLayout();

// Lamp meshes of a traffic light, in its frame; the lamps face +Z.
struct TrafficLightLayout {
    eng::Vec3 red, yellow, green;
};

const TrafficLightLayout& trafficLightLayout();

// The street lamp's arm reaches towards +Z; glow is the lit lens under its head.
struct StreetLampLayout {
    eng::Vec3 glow;
};

const StreetLampLayout& streetLampLayout();

// The far city: an eighth of a ring of buildings and hills round its origin, towards +Z
// ("skyline", its lit windows "skyline_windows"). Its buildings stand between these distances
// from the origin, the hills just beyond.
inline constexpr float kSkylineNear = 430, kSkylineFar = 620;

struct GarageLayout {
    eng::Vec3 carPosition;  // on top of the turntable
    float turntableRadius;
    std::array<eng::Vec3, 4> ceilingLights;  // where the point lights of the lamp panels go
};

const GarageLayout& garageLayout();

}  // namespace game
