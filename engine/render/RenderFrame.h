#pragma once
// Everything the renderer needs for one frame, as plain data gathered from the scene. The scene
// side fills it; a renderer (OpenGL, or none when headless) draws it. Nothing here points back
// into scene objects, so a renderer never depends on the object model.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureLibrary.h"

namespace eng {

struct DrawItem {
    MeshId mesh = kNoMesh;
    Mat4 model{1.f};
    Color color;                  // multiplies vertex colours; alpha < 1 draws blended (tinted glass)
    Color emission{0, 0, 0, 0};   // added unlit; lamps, lit windows, light bars
    TextureId texture = kNoTexture;  // optional, from the texture library's id()
    Vec2 textureOffset{0};        // added to the mesh's texture coordinates
};

enum class LightKind : std::uint8_t { Point, Spot };

struct LightItem {
    LightKind kind = LightKind::Point;
    Vec3 position{0};
    Vec3 direction{0, 0, 1};
    Color color;
    float intensity = 1;
    float range = 10;
    float spotAngle = 45;  // full cone angle in degrees
};

struct ParticleItem {
    Vec3 position{0};
    float size = 0.1f;
    Color color;
    bool streak = false;  // rain drops draw as short vertical streaks
};

// A glow over the scene where a light is seen, the same size on screen however far it is.
struct FlareItem {
    Vec3 position{0};
    Color color;
    float brightness = 1;  // scales the glow's size
};

struct CameraView {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};  // looks along its local +Z, up is local +Y
    float fieldOfView = 60;     // vertical, degrees
    float nearPlane = 0.1f, farPlane = 1000;
    // Normalised viewport (x, y, w, h) with y up from the bottom, for the mirror's inset view.
    Vec4 viewport{0, 0, 1, 1};
};

struct Environment {
    Color skyTop{0.35f, 0.55f, 0.85f, 1};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    float skyExposure = 1;  // multiplies the sky colours
    Color ambient{0.4f, 0.4f, 0.45f, 1};
    Vec3 sunDirection{-0.4f, -1.f, -0.3f};  // direction the light travels
    Color sunColor{1, 0.96f, 0.9f, 1};
    float sunIntensity = 1;
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogDensity = 0.01f;  // exponential-squared
};

// UI is laid out in reference pixels: 2560 x 1440, origin top-left, y down. The renderer scales
// to the window, keeping the aspect by matching the height.
inline constexpr float kUiReferenceWidth = 2560;
inline constexpr float kUiReferenceHeight = 1440;

enum class UiAlign : std::uint8_t { Left, Center, Right };

struct UiItem {
    enum class Kind : std::uint8_t { Image, Text } kind = Kind::Image;
    Vec2 position{0};  // top-left corner, reference pixels
    Vec2 size{0};
    Color color;
    // Image: horizontal fill from the left, 0..1 (health bars, loading bars); 1 = whole.
    float fill = 1;
    std::string image;  // optional texture name; empty draws a flat (rounded) rectangle
    Vec4 imageRect{0, 0, 1, 1};  // the part of the picture shown: x, y, width, height, 0..1
    float cornerRadius = 0;
    float rotation = 0;  // degrees, clockwise about the rectangle's centre (needles, steering wheel)
    // Text: UTF-8, drawn in DejaVu Sans, wrapped within size.x, vertically centred in size.y.
    std::string text;
    float fontSize = 40;
    UiAlign align = UiAlign::Center;
    bool bold = false;
};

struct RenderFrame {
    CameraView camera;
    std::vector<CameraView> extraViews;  // drawn after the main view, over it (rear-view mirror)
    Environment environment;
    std::vector<DrawItem> draws;
    std::vector<LightItem> lights;
    std::vector<ParticleItem> particles;
    std::vector<FlareItem> flares;
    std::vector<UiItem> ui;  // back to front
    // Set by the gathering that wrote `draws`, so that the next one into this frame may leave
    // the items that did not change as they are; 0 for draws written by anything else.
    std::uint64_t drawsMark = 0;
    void clear() {
        clearGathered();
        draws.clear();
        drawsMark = 0;
        ui.clear();
    }
    // What gathering the scene writes anew; the draws and the UI items are written over in place.
    void clearGathered() {
        lights.clear();
        particles.clear();
        flares.clear();
        extraViews.clear();
    }
};

}  // namespace eng
