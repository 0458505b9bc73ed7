// A small night street drawn through the window and the OpenGL renderer, to look at lighting,
// fog, batching, the mirror view and UI text by eye.
//   renderdemo [--screenshot FILE] [--frames N] [--size WxH] [--day] [--fullscreen]
// Arrows drive the camera, F toggles full screen, Escape quits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/TextureLibrary.h"
#include "engine/platform/Window.h"
#include "engine/render/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace eng;

struct Options {
    std::string screenshot;
    // Frames to draw before stopping; zero or less means run until closed.
    int frames = -1;
    int width = 1280, height = 720;
    bool day = false, fullscreen = false;
};

// Returns false on an unknown option, a missing value or a malformed size; a size that fails to
// parse falls through to the final else with `a` unchanged. atoi gives 0 for text that is no
// number, which means no frame limit.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--screenshot" && hasValue) o.screenshot = argv[++i];
        else if (a == "--frames" && hasValue) o.frames = std::atoi(argv[++i]);
        else if (a == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) continue;
        else if (a == "--day") o.day = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else return false;
    }
    // The picture is saved only when the frame limit is reached, so a screenshot run needs one.
    // Any given limit of 1 or more is kept: --frames 10 saves the tenth frame.
    if (!o.screenshot.empty() && o.frames < 1) o.frames = 3;
    return o.width > 0 && o.height > 0;
}

// Ids handed out by one MeshLibrary. They are meaningful only with that library, so the same one
// must go to the renderer.
struct Meshes {
    MeshId ground, road, box, pole, car, glass;
};

// Each mesh gets a fresh builder, so the colour and shapes set for one can't carry over into the
// next.
MeshId addMesh(MeshLibrary& library, const std::string& name, const std::function<void(MeshBuilder&)>& build) {
    MeshBuilder builder;
    build(builder);
    return library.add(name, builder.build());
}

Meshes makeMeshes(MeshLibrary& library) {
    Meshes m;
    // One unit square; addCity() scales it to 800 by 800.
    m.ground = addMesh(library, "ground", [](MeshBuilder& b) { b.plane(Vec3(0), Vec2(1)); });
    m.road = addMesh(library, "road", [](MeshBuilder& b) {
        b.setColor({0.22f, 0.22f, 0.24f, 1});
        // Raised by 0.01 above the ground plane, since two surfaces at the same height would
        // flicker. The lane marks are raised again for the same reason.
        b.plane(Vec3(0, 0.01f, 0), Vec2(12, 600));
        b.setColor({0.9f, 0.9f, 0.85f, 1});
        // 75 marks from z -300 to 292, each 3 long with a gap of 5.
        for (int z = -300; z < 300; z += 8) b.box(Vec3(0, 0.02f, float(z)), Vec3(0.2f, 0.02f, 3));
    });
    // Centred at half its height, so the base lies at y 0 and scaling by a building's height grows
    // it upwards only.
    m.box = addMesh(library, "box", [](MeshBuilder& b) { b.box(Vec3(0, 0.5f, 0), Vec3(1)); });
    m.pole = addMesh(library, "pole", [](MeshBuilder& b) {
        b.setColor({0.35f, 0.37f, 0.4f, 1});
        b.cylinder(Vec3(0), Vec3(0, 6, 0), 0.12f, 8);
        // The arm points to +X and reaches 1.4 from the pole; addStreetLights() turns the poles on
        // the +X side round.
        b.beam(Vec3(0, 6, 0), Vec3(1.4f, 6.2f, 0), Vec2(0.12f, 0.12f));
    });
    m.car = addMesh(library, "car", [](MeshBuilder& b) {
        b.setColor({0.95f, 0.95f, 0.97f, 1});
        b.box(Vec3(0, 0.55f, 0), Vec3(1.8f, 0.7f, 4.4f), 0.1f);
        b.setColor({0.1f, 0.25f, 0.75f, 1});
        // The stripe is 0.02 wider than the body, so it shows on both sides, and 0.1 shorter, so
        // it stays hidden at the ends.
        b.box(Vec3(0, 0.5f, 0), Vec3(1.82f, 0.18f, 4.3f));
        b.setColor({0.08f, 0.08f, 0.08f, 1});
        // Each wheel starts 0.12 before `x` and is 0.24 wide, which centres it on `x`. Radius and
        // centre height are both 0.35, so it just touches the ground.
        for (float x : {-0.85f, 0.85f})
            for (float z : {-1.4f, 1.4f}) b.cylinder(Vec3(x - 0.12f, 0.35f, z), Vec3(0.24f, 0, 0), 0.35f, 12);
    });
    // Kept apart from the car body because addPoliceCar() draws it with its own half-transparent
    // colour.
    m.glass = addMesh(library, "glass", [](MeshBuilder& b) {
        b.taperedBox(Vec3(0, 0.9f, -0.2f), Vec2(1.7f, 2.4f), Vec2(1.4f, 1.5f), 0.6f, -0.1f);
    });
    return m;
}

// Builds a square RGBA image, four bytes a pixel, row by row, by asking `paint` for the colour at
// each pixel. It passes u and v from -1 to 1 with the image's centre at 0. `paint` must return
// components from 0 to 1, since the conversion to bytes does not clamp.
std::vector<std::uint8_t> circleTexture(int size, const std::function<Color(float, float)>& paint) {
    std::vector<std::uint8_t> pixels(std::size_t(size) * std::size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half samples the middle of a pixel, which keeps the image symmetric: at size 128
            // the first pixel gives about -0.996 and the last 0.996.
            const float u = (float(x) + 0.5f) / float(size) * 2 - 1, v = (float(y) + 0.5f) / float(size) * 2 - 1;
            const Color c = paint(u, v);
            std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(c.r * 255), p[1] = std::uint8_t(c.g * 255), p[2] = std::uint8_t(c.b * 255);
            p[3] = std::uint8_t(c.a * 255);
        }
    return pixels;
}

// Coverage for a soft edge one pixel wide. `distance` is in pixels and negative inside the shape:
// -0.5 gives 1, 0 gives 0.5, and 0.5 or more gives 0.
float smoothEdge(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

void makeTextures(TextureLibrary& textures) {
    const int size = 128;
    const float px = float(size) / 2;  // pixels per unit of u, v
    // addUi() refers to this image and the needle by name, so the strings must match. Both shapes
    // live in the alpha channel.
    textures.add("wheel", size, size, circleTexture(size, [&](float u, float v) {
                     const float r = std::sqrt(u * u + v * v);
                     // A ring from radius 0.68 to 0.92: the distance to the circle at 0.8, less
                     // half the ring's thickness, scaled to pixels for smoothEdge().
                     const float rim = smoothEdge((std::fabs(r - 0.8f) - 0.12f) * px);
                     const float hub = smoothEdge((r - 0.22f) * px);
                     // One bar right across the wheel and one on the positive v side only, which
                     // makes three spokes. The comparisons become factors of 0 or 1 that cut the
                     // bars off at the rim.
                     const float spoke = std::min(smoothEdge((std::fabs(v) - 0.07f) * px) * float(v > -0.1f && r < 0.8f),
                                                  1.f) + smoothEdge((std::fabs(u) - 0.07f) * px) * float(v > 0 && r < 0.8f);
                     // Rim, hub and spokes overlap, so their sum can pass 1 and must be limited
                     // before it becomes a byte.
                     return Color{1, 1, 1, std::min(1.f, rim + hub + spoke)};
                 }));
    // A needle pointing right from the centre; the left half stays clear so it turns about the hub.
    textures.add("needle", size, size, circleTexture(size, [&](float u, float v) {
                     // Half the needle's thickness, tapering from 0.06 at the hub to 0.03 at u
                     // 0.5.
                     const float width = 0.06f * (1 - u);
                     const float needle = u > 0 ? smoothEdge((std::fabs(v) - width) * px) * float(u < 0.95f) : 0;
                     return Color{1, 0.25f, 0.15f, needle};
                 }));
}

// The scale applies before the move, so `at` is not scaled. Rotation is left to the caller, as
// addStreetLights() does.
DrawItem draw(MeshId mesh, Vec3 at, Vec3 scale, Color color, Color emission = {0, 0, 0, 0}) {
    DrawItem d;
    d.mesh = mesh;
    d.model = glm::scale(glm::translate(Mat4(1), at), scale);
    d.color = color;
    d.emission = emission;
    return d;
}

// Adds the ground, the road and a grid of 44 by 42 buildings, 1848 in all. main calls it again for
// every frame.
void addCity(RenderFrame& frame, const Meshes& m) {
    frame.draws.push_back(draw(m.ground, Vec3(0), Vec3(800, 1, 800), {0.16f, 0.2f, 0.14f, 1}));
    frame.draws.push_back(draw(m.road, Vec3(0), Vec3(1), {1, 1, 1, 1}));
    const Color palette[] = {{0.7f, 0.62f, 0.5f, 1}, {0.55f, 0.55f, 0.6f, 1}, {0.75f, 0.45f, 0.35f, 1},
                             {0.85f, 0.8f, 0.7f, 1}, {0.45f, 0.5f, 0.45f, 1}};
    // The fixed seed gives the same city on every call; otherwise the buildings would change from
    // frame to frame. An extra random call in the loop changes all the buildings after it.
    Random random(7);
    for (int gx = -22; gx <= 22; ++gx)
        for (int gz = -8; gz < 34; ++gz) {
            // Column 0 is where the road runs.
            if (gx == 0) continue;
            // The extra 4 puts the nearest columns at x 20 and -20. With a largest width of 13
            // their walls stay at least 13.5 from the middle, well clear of the road's edge at 6.
            // Neighbours 16 apart keep a gap of 3 or more.
            const float x = float(gx) * 16 + (gx > 0 ? 4.f : -4.f), z = float(gz) * 16;
            const Vec3 size(random.range(8.f, 13.f), random.range(5.f, 32.f), random.range(8.f, 13.f));
            // The index must stay within 0 to 4, so the range goes with the length of `palette`.
            frame.draws.push_back(draw(m.box, Vec3(x, 0, z), size, palette[random.range(0, 5)]));
            if (random.value() < 0.3f) {  // a band of lit windows
                // Heights start at 5, so the upper limit is at least 3 and the range can't turn
                // upside down. A band 0.8 high then ends below the roof.
                const float y = random.range(2.f, size.y - 2);
                // Slightly larger than the building, so the band stands 0.025 outside each wall
                // instead of coinciding with it.
                frame.draws.push_back(draw(m.box, Vec3(x, y, z), Vec3(size.x + 0.05f, 0.8f, size.z + 0.05f),
                                           {0.1f, 0.1f, 0.1f, 1}, {0.95f, 0.8f, 0.45f, 1}));
            }
        }
}

// Places 22 lamps along each side of the road. The glowing head only looks lit; the light that
// falls on the street is a separate entry in `frame.lights`, added at night.
void addStreetLights(RenderFrame& frame, const Meshes& m, bool day) {
    for (int i = -4; i < 18; ++i)
        for (float side : {-1.f, 1.f}) {
            // Poles stand 0.8 outside the road's edge. The right side is shifted by 9, half the
            // spacing of 18, so the two rows alternate.
            const float x = side * 6.8f, z = float(i) * 18 + (side > 0 ? 9.f : 0.f);
            DrawItem pole = draw(m.pole, Vec3(x, 0, z), Vec3(1), {1, 1, 1, 1});
            // Applied after the translation in the matrix product, so the pole turns about its own
            // foot and stays in place.
            pole.model = glm::rotate(pole.model, side > 0 ? glm::pi<float>() : 0.f, kUp);  // arm over the road
            frame.draws.push_back(pole);
            // Just inside the end of the arm: for the right side, x is 6.8 - 1.3 = 5.5.
            const Vec3 head(x - side * 1.3f, 6.05f, z);
            frame.draws.push_back(draw(m.box, head - Vec3(0, 0.1f, 0), Vec3(0.5f, 0.12f, 0.3f), {0.2f, 0.2f, 0.2f, 1},
                                       day ? Color{0, 0, 0, 0} : Color{1.6f, 1.3f, 0.8f, 1}));
            if (!day) frame.lights.push_back({LightKind::Point, head - Vec3(0, 0.4f, 0), Vec3(0, -1, 0),
                                              {1, 0.8f, 0.55f, 1}, 1.6f, 16});
        }
}

// Adds the parked car with its flashing bar, glass, one coloured point light and two headlights.
// Everything follows from `time`, so no flash state is kept between frames.
void addPoliceCar(RenderFrame& frame, const Meshes& m, float time) {
    const Vec3 at(-2.6f, 0, 12);
    frame.draws.push_back(draw(m.car, at, Vec3(1), {1, 1, 1, 1}));
    // Red for the first quarter second of every half second, blue for the second: time 0.6 leaves
    // 0.1, so red; 0.3 is blue.
    const bool redPhase = std::fmod(time, 0.5f) < 0.25f;
    const Color red{1, 0.1f, 0.1f, 1}, blue{0.15f, 0.3f, 1, 1}, off{0.1f, 0.1f, 0.1f, 0};
    frame.draws.push_back(draw(m.box, at + Vec3(-0.35f, 1.5f, -0.2f), Vec3(0.6f, 0.14f, 0.3f), {0.3f, 0.05f, 0.05f, 1},
                               redPhase ? Color{3, 0.3f, 0.3f, 1} : off));
    frame.draws.push_back(draw(m.box, at + Vec3(0.35f, 1.5f, -0.2f), Vec3(0.6f, 0.14f, 0.3f), {0.05f, 0.05f, 0.3f, 1},
                               redPhase ? off : Color{0.4f, 0.6f, 3, 1}));
    frame.draws.push_back(draw(m.glass, at, Vec3(1), {0.15f, 0.2f, 0.3f, 0.55f}));
    // Takes its colour from the same phase as the bar, so the light thrown on the street changes
    // together with the lit half.
    frame.lights.push_back({LightKind::Point, at + Vec3(0, 2.2f, -0.2f), Vec3(0, -1, 0), redPhase ? red : blue, 2.5f, 10});
    // The body ends at 2.2 in front of the car's centre; the headlights start at 2.3, just outside
    // it, and point slightly down.
    for (float x : {-0.6f, 0.6f})
        frame.lights.push_back({LightKind::Spot, at + Vec3(x, 0.7f, 2.3f), Vec3(0, -0.12f, 1), {1, 0.95f, 0.85f, 1}, 3, 30, 40});
}

void addRain(RenderFrame& frame, Vec3 around, float time) {
    // Reseeding gives every drop the same base position on each call, so drops move only through
    // `time` and need no storage between frames. They are placed relative to `around` and travel
    // with the camera's target.
    Random random(11);
    for (int i = 0; i < 1500; ++i) {
        const Vec3 base(random.range(-15.f, 15.f), random.range(0.f, 12.f), random.range(-5.f, 35.f));
        const float y = std::fmod(base.y - time * 9 + 120, 12.f);
        frame.particles.push_back({around + Vec3(base.x, y, base.z), 0.45f, {0.7f, 0.75f, 0.85f, 0.35f}, true});
    }
}

// `position` is a corner of the rectangle, not its centre. A radius of half the height rounds the
// ends fully, and on a square it makes a circle.
UiItem panel(Vec2 position, Vec2 size, Color color, float radius) {
    UiItem item;
    item.position = position;
    item.size = size;
    item.color = color;
    item.cornerRadius = radius;
    return item;
}

// Text is laid out in a rectangle, so a label given its panel's position and size lines up with
// that panel.
UiItem text(Vec2 position, Vec2 size, const std::string& content, float fontSize, UiAlign align = UiAlign::Center,
            bool bold = false, Color color = {1, 1, 1, 1}) {
    UiItem item;
    item.kind = UiItem::Kind::Text;
    item.position = position;
    item.size = size;
    item.text = content;
    item.fontSize = fontSize;
    item.align = align;
    item.bold = bold;
    item.color = color;
    return item;
}

// Items are added from back to front: panels before their text, the pointer last. Positions reach
// x 2500 while the default window is 1280 wide, so they are in the UI's own units and not window
// pixels.
void addUi(RenderFrame& frame, float time, Vec2 pointer) {
    std::vector<UiItem>& ui = frame.ui;
    ui.push_back(panel({60, 60}, {1000, 130}, {0.05f, 0.07f, 0.12f, 0.75f}, 28));
    ui.push_back(text({100, 60}, {920, 130}, "Yükleniyor... ığüşöç İĞÜŞÖÇ", 56, UiAlign::Left));

    ui.push_back(panel({60, 230}, {760, 330}, {0.05f, 0.07f, 0.12f, 0.75f}, 20));
    ui.push_back(text({100, 250}, {680, 290},
                      "Görev: Şehir merkezindeki şüpheli aracı takip et ve çevirme noktasına ulaşmadan durdur.", 40,
                      UiAlign::Left));

    const float progress = 0.65f;
    ui.push_back(panel({60, 1290}, {900, 60}, {0.1f, 0.1f, 0.12f, 0.8f}, 30));
    // Same rectangle as the dark track beneath it; `fill` decides how much of the track is
    // covered. The label's 65 is plain text, so change it together with `progress`.
    UiItem bar = panel({60, 1290}, {900, 60}, {0.2f, 0.75f, 0.35f, 1}, 30);
    bar.fill = progress;
    ui.push_back(bar);
    ui.push_back(text({60, 1290}, {900, 60}, "%65", 36, UiAlign::Center, true));

    ui.push_back(panel({1080, 1250}, {400, 120}, {0.9f, 0.55f, 0.1f, 1}, 60));
    ui.push_back(text({1080, 1250}, {400, 120}, "BAŞLA", 64, UiAlign::Center, true, {0.1f, 0.05f, 0, 1}));

    ui.push_back(text({1900, 60}, {600, 100}, "₺ 12.450", 72, UiAlign::Right, true, {1, 0.85f, 0.3f, 1}));
    ui.push_back(text({1900, 160}, {600, 60}, "Ceza puanı: 3", 40, UiAlign::Right, false, {0.9f, 0.9f, 0.9f, 1}));

    // Speedometer: a round dial, ticks and a needle image turning about the dial's centre.
    const Vec2 dial(2250, 1190), dialSize(380, 380);
    ui.push_back(panel(dial - dialSize * 0.5f, dialSize, {0.05f, 0.06f, 0.09f, 0.85f}, 190));
    for (int i = 0; i <= 8; ++i) {
        // Each tick is a bar 340 long through the dial's centre, so turning it about its own
        // middle keeps it on the dial. The nine angles run from 135 to 405 degrees, a sweep of
        // 270.
        UiItem tick = panel(dial - Vec2(170, 4), Vec2(340, 8), {1, 1, 1, 0.9f}, 0);
        tick.image = "";
        tick.rotation = 135 + float(i) * 33.75f;
        ui.push_back(tick);
    }
    // Hides the middle of the bars: this disc has radius 160 and the bars reach 170, so 10 units
    // remain visible at each end.
    ui.push_back(panel(dial - dialSize * 0.5f + Vec2(30), dialSize - Vec2(60), {0.05f, 0.06f, 0.09f, 1}, 160));
    // The image is centred on the dial because the needle's hub is at the centre of the texture,
    // the point it turns about.
    UiItem needle = panel(dial - Vec2(170), Vec2(340), {1, 1, 1, 1}, 0);
    needle.image = "needle";
    // Swings between 285 and 325 degrees. The speed printed below is fixed text and does not
    // follow it.
    needle.rotation = 135 + 170 + 20 * std::sin(time);
    ui.push_back(needle);
    ui.push_back(panel(dial - Vec2(18), Vec2(36), {0.8f, 0.8f, 0.8f, 1}, 18));
    ui.push_back(text(dial + Vec2(-100, 60), {200, 70}, "87 km/s", 40, UiAlign::Center, true));

    UiItem wheel = panel({1600, 1230}, {160, 160}, {1, 1, 1, 0.9f}, 0);
    wheel.image = "wheel";
    wheel.rotation = 25 * std::sin(time * 1.5f);
    ui.push_back(wheel);

    ui.push_back(panel(pointer - Vec2(12), Vec2(24), {1, 1, 0, 0.9f}, 12));
}

// Day changes only the fog and leaves sky and sun as they are. Night sets them all, with fog
// nearly three times as dense.
void setEnvironment(Environment& env, bool day) {
    if (day) {
        env.fog = true;
        env.fogDensity = 0.004f;
        env.fogColor = {0.72f, 0.8f, 0.9f, 1};
        return;
    }
    env.skyTop = {0.01f, 0.015f, 0.05f, 1};
    env.skyHorizon = {0.1f, 0.09f, 0.15f, 1};
    env.ambient = {0.07f, 0.08f, 0.12f, 1};
    env.sunDirection = {-0.3f, -1, 0.4f};
    env.sunColor = {0.55f, 0.6f, 0.8f, 1};
    env.sunIntensity = 0.2f;
    env.fog = true;
    env.fogColor = {0.08f, 0.08f, 0.12f, 1};
    env.fogDensity = 0.011f;
}

// Sits 9 units behind the target and 3.2 above it, aiming at a point 1 above the target. At yaw 0
// and target (0, 0, 0) the position is (0, 3.2, -9).
CameraView chaseCamera(Vec3 target, float yawDegrees) {
    CameraView camera;
    const Vec3 forward = angleAxis(yawDegrees, kUp) * kForward;
    camera.position = target - forward * 9.f + Vec3(0, 3.2f, 0);
    camera.rotation = lookRotation(target + Vec3(0, 1, 0) - camera.position);
    camera.fieldOfView = 60;
    return camera;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: renderdemo [--screenshot FILE] [--frames N] [--size WxH] [--day] [--fullscreen]\n");
        return 2;
    }
    std::string error;
    auto window = Window::create({options.width, options.height, options.fullscreen, true}, &error);
    if (!window) {
        std::fprintf(stderr, "renderdemo: %s\n", error.c_str());
        return 1;
    }
    TextureLibrary textures;
    makeTextures(textures);
    auto renderer = GlRenderer::create(textures, &error);
    if (!renderer) {
        std::fprintf(stderr, "renderdemo: %s\n", error.c_str());
        return 1;
    }
    MeshLibrary library;
    const Meshes meshes = makeMeshes(library);

    Vec3 target(0, 0, 0);
    float yaw = 0, time = 0;
    // Kept outside the loop, so the marker stays where it was in frames without pointer input.
    Vec2 pointer(1280, 720);
    bool fullscreen = options.fullscreen;
    PlatformInput input;
    RenderFrame frame;
    for (int n = 0; window->poll(input) && !input.isPressed("escape"); ++n) {
        if (input.isHeld("left")) yaw -= 1.5f;
        if (input.isHeld("right")) yaw += 1.5f;
        // Computed after the yaw keys, so movement follows the new heading in the same frame.
        const Vec3 forward = angleAxis(yaw, kUp) * kForward;
        if (input.isHeld("up")) target += forward * 0.4f;
        if (input.isHeld("down")) target -= forward * 0.4f;
        // The assignment flips the flag first and passes on its new value. It uses isPressed, not
        // isHeld, as a held key would toggle repeatedly.
        if (input.isPressed("f")) window->setFullscreen(fullscreen = !fullscreen, options.width, options.height);
        for (const PointerInput& e : input.pointers) pointer = e.position;
        // Advances by a fixed step per frame and not by the clock, so the animation at a given
        // frame number is the same in every run.
        time += 1.f / 60;

        // The whole scene is added again below; without clearing, the items of earlier frames
        // would pile up.
        frame.clear();
        setEnvironment(frame.environment, options.day);
        frame.camera = chaseCamera(target, yaw);
        // Borrows the chase camera turned half round for its rotation, then moves the eye to just
        // above the target, so it looks back along the road.
        CameraView mirror = chaseCamera(target, yaw + 180);
        mirror.position = target + Vec3(0, 1.6f, 0);
        // Fractions of the picture: 0.36 plus half of 0.28 is 0.5, so the mirror is centred from
        // left to right.
        mirror.viewport = {0.36f, 0.84f, 0.28f, 0.13f};
        frame.extraViews.push_back(mirror);
        addCity(frame, meshes);
        addStreetLights(frame, meshes, options.day);
        addPoliceCar(frame, meshes, time);
        if (!options.day) addRain(frame, target, time);
        addUi(frame, time, pointer);

        const FramebufferSize fb = window->framebufferSize();
        renderer->draw(frame, library, fb.width, fb.height);
        // Every 30th frame is enough for a readable title. It follows draw() so that the draw call
        // count includes this frame.
        if (n % 30 == 0)
            window->setTitle("Devriye render demo - " + std::to_string(frame.draws.size()) + " items, " +
                             std::to_string(renderer->drawCalls()) + " draw calls");
        // n starts at 0, so a limit of 3 stops at n = 2, after three frames.
        if (options.frames > 0 && n + 1 >= options.frames) {
            std::printf("%zu items, %zu lights, %zu particles, %zu UI items: %d draw calls\n", frame.draws.size(),
                        frame.lights.size(), frame.particles.size(), frame.ui.size(), renderer->drawCalls());
            // Saved before present(), as a swap leaves the back buffer undefined. A failed save
            // ends with exit code 1.
            if (!options.screenshot.empty() && !saveScreenshot(options.screenshot, fb.width, fb.height)) return 1;
            break;
        }
        window->present();
    }
    return 0;
}
