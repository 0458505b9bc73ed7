// Shows the generated models assembled from their parts, to judge shapes and colours by eye.
//   modelviewer [--shot NAME] [--screenshot FILE] [--size WxH] [--night] [--view X,Y,Z,DISTANCE,YAW,PITCH]
// Shots: cars, rear, police, parts, city, people, interior, garage. Left and right orbit the camera,
// up and down move it closer, Escape quits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/GlRenderer.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/TextureLibrary.h"
#include "engine/platform/Window.h"
#include "game/content/Models.h"

#include <glm/gtc/matrix_transform.hpp>  // after Math.h, which configures glm

namespace {

using namespace eng;
using game::CarKind;
using game::CarLayout;

// Where an orbiting shot looks and from where: the camera sits `distance` away from `target`, and
// orbit() turns the two angles into a position.
struct View {
    Vec3 target;
    float distance, yaw, pitch;  // degrees; yaw 0 looks from +Z towards -Z
};

// With no arguments the daytime cars shot opens in a window and stays until closed. `view` counts
// only when `customView` is true.
struct Options {
    std::string shot = "cars", screenshot;
    int width = 1280, height = 720;
    bool night = false;
    bool customView = false;
    View view{};
};

// Reads the arguments into `o` and returns false on anything it can't use, so main prints the
// usage. An option that needs a value but comes last fails its `hasValue` test and drops to the
// final else, just like an unknown option. Shot names are not checked here.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // The `++i` consumes the value. In the --size branch it runs inside the condition, so a
        // malformed size has already moved `i` on; `a` still holds "--size", matches nothing
        // further down and ends in the final else.
        if (a == "--shot" && hasValue) o.shot = argv[++i];
        else if (a == "--screenshot" && hasValue) o.screenshot = argv[++i];
        else if (a == "--size" && hasValue && std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) == 2) continue;
        else if (a == "--night") o.night = true;
        else if (a == "--view" && hasValue) {
            View& v = o.view;
            // sscanf returns how many numbers it stored, so all six must be there: "0,1,0,8,20"
            // gives 5 and is refused.
            o.customView = std::sscanf(argv[++i], "%f,%f,%f,%f,%f,%f", &v.target.x, &v.target.y, &v.target.z,
                                       &v.distance, &v.yaw, &v.pitch) == 6;
            if (!o.customView) return false;
        }
        else return false;
    }
    // %d also accepts zero and negative numbers, so "0x720" parses and is turned down only here.
    return o.width > 0 && o.height > 0;
}

// Turns mesh names and positions into draw items appended to the frame. It holds references and
// owns neither the library nor the frame, so both must outlive it.
class Scene {
public:
    Scene(const MeshLibrary& meshes, RenderFrame& frame, bool night) : meshes_(meshes), frame_(frame), night_(night) {}

    // The overload that does the work: it looks the mesh up by name, so the models must be
    // registered beforehand. An unknown name is reported on stderr and the item is still appended,
    // with kNoMesh as its mesh.
    void add(const std::string& name, const Mat4& model, Color color = {1, 1, 1, 1}, Color emission = {0, 0, 0, 0}) {
        DrawItem d;
        d.mesh = meshes_.find(name);
        if (d.mesh == kNoMesh) std::fprintf(stderr, "modelviewer: no mesh '%s'\n", name.c_str());
        d.model = model;
        d.color = color;
        d.emission = emission;
        frame_.draws.push_back(d);
    }

    // Shortcut for things that stand upright; it can't pass an emission, so glowing parts use the
    // matrix overload.
    void add(const std::string& name, Vec3 at, float yaw = 0, Color color = {1, 1, 1, 1}) {
        add(name, place(at, yaw), color);
    }

    // Windows and lamps light up at night.
    Color glow(Color lit) const { return night_ ? lit : Color{0, 0, 0, 0}; }

    // The rotation applies first, about the model's own origin, and the move second. In the
    // reverse order the yaw would swing the position around the world origin too.
    static Mat4 place(Vec3 at, float yaw) { return glm::translate(Mat4(1), at) * glm::mat4_cast(angleAxis(yaw, kUp)); }

    // A whole car from its parts; lights glow at night, the police bar flashes red.
    void car(CarKind kind, Vec3 at, float yaw, Color paint = {1, 1, 1, 1}, const std::string& wheel = "",
             const std::string& spoiler = "", bool driver = true) {
        const CarLayout& l = game::carLayout(kind);
        const Mat4 base = place(at, yaw);
        // Layout offsets are in the car's own space. Multiplying by `base` on the left turns and
        // moves them with the car, so lamps and wheels stay attached at any yaw.
        const auto part = [&](Vec3 p) { return base * glm::translate(Mat4(1), p); };
        add(l.body, base, paint);
        add(l.glass, base, {0.35f, 0.45f, 0.55f, 0.6f});
        // An empty wheel name means the kind's own wheel from its layout; the same choice applies
        // to all four corners.
        for (Vec3 w : {l.wheelFL, l.wheelFR, l.wheelRL, l.wheelRR}) add(wheel.empty() ? l.wheel : wheel, part(w));
        const Color off{0, 0, 0, 0};
        for (Vec3 p : {l.headLeft, l.headRight}) add("lamp_head", part(p), {1, 1, 1, 1}, night_ ? Color{1, 1, 0.9f, 1} : off);
        for (Vec3 p : {l.brakeLeft, l.brakeRight})
            add("lamp_brake", part(p), {1, 1, 1, 1}, night_ ? Color{0.8f, 0.05f, 0.05f, 1} : off);
        for (Vec3 p : {l.reverseLeft, l.reverseRight}) add("lamp_reverse", part(p));
        for (Vec3 p : {l.signalLeft, l.signalRight}) add("lamp_signal", part(p));
        if (!spoiler.empty()) add(spoiler, part(l.spoilerMount));
        // What follows exists on the police car alone; other kinds are complete here.
        if (kind != CarKind::Police) return;
        const game::LightBarLayout& bar = game::policeLightBar();
        // The red lamps glow by day as well, since this emission does not depend on `night_`; the
        // blue and small ones stay unlit.
        for (Vec3 p : bar.red) add("lightbar_red", part(p), {1, 1, 1, 1}, {1.5f, 0.1f, 0.1f, 1});
        for (Vec3 p : bar.blue) add("lightbar_blue", part(p));
        for (Vec3 p : bar.small) add("lightbar_small", part(p));
        add("police_interior", base);
        add("police_dashboard", base);
        // The tilt is multiplied on the right, so the wheel leans about its own mount instead of
        // about the car's origin.
        add("steering_wheel", part(l.steeringWheel) * glm::mat4_cast(angleAxis(l.steeringTilt, kRight)));
        // The interior shot passes false, because its camera sits at the driver's eyes and would
        // otherwise be inside the officer.
        if (driver) add("officer_seated", part(l.driverSeat));
    }

private:
    const MeshLibrary& meshes_;
    RenderFrame& frame_;
    bool night_;
};

// Fills the scene for one shot and returns the camera it starts with. Each named branch returns on
// its own; the interior scene is what follows the last of them.
View buildShot(const std::string& shot, Scene& s) {
    if (shot == "cars" || shot == "rear") {
        s.add("ground", Vec3(0));
        // The road tile runs along Z as modelled. Yaw 90 lays it along X, and steps of 20 join
        // three tiles into one road.
        for (float x : {-20.f, 0.f, 20.f}) s.add("road_straight", Vec3(x, 0, 0), 90);
        s.car(CarKind::Police, {-7.5f, 0, 1.75f}, 90);
        s.car(CarKind::Taxi, {-2.5f, 0, 1.75f}, 90);
        s.car(CarKind::Sedan, {2.5f, 0, 1.75f}, 90, {0.75f, 0.12f, 0.12f, 1});
        s.car(CarKind::Sedan, {7.5f, 0, 1.75f}, 90, {0.2f, 0.35f, 0.7f, 1});
        s.car(CarKind::Van, {-6, 0, -5.25f}, 90);
        s.car(CarKind::Bus, {5, 0, -5.25f}, 90);
        // The rear shot is the same scene seen from the opposite side: 200 is 20 plus half a turn.
        return {{0, 1, -1}, 22, shot == "rear" ? 200.f : 20.f, 16};
    }
    if (shot == "police") {
        s.add("ground", Vec3(0));
        s.add("road_straight", Vec3(0));
        s.car(CarKind::Police, {1.75f, 0, 0}, 0);
        return {{1.75f, 0.8f, 0}, 7, 40, 15};
    }
    if (shot == "parts") {
        // Seen from +Z, so +X is on the left of the screen: numbers run from right to left in x.
        s.add("garage_floor", Vec3(0));
        // Wheels are numbered from 0 and stand 0.9 apart: wheel_0 at x 5.85, wheel_1 at 4.95.
        for (int i = 0; i < game::kWheelVariants; ++i)
            s.add("wheel_" + std::to_string(i), Scene::place({5.85f - 0.9f * float(i), 0.33f, 2}, -60));
        // Spoilers are numbered from 1, seven to a row, hence `(i - 1) % 7`. spoiler_1 is at x 5,
        // spoiler_7 at -6.7, and spoiler_8 starts the second row at x 5 again, 2 units further
        // back.
        for (int i = 1; i <= game::kSpoilerVariants; ++i)
            s.add("spoiler_" + std::to_string(i), Vec3(5.f - 1.95f * float((i - 1) % 7), 0, i <= 7 ? -0.5f : -2.5f));
        s.car(CarKind::Police, {-8.5f, 0, -3}, 210, {1, 1, 1, 1}, "wheel_5", "spoiler_12");
        return {{-0.5f, 0.4f, 0}, 11, 0, 30};
    }
    if (shot == "city") {
        s.add("ground", Vec3(0));
        for (int i = -2; i <= 2; ++i) {
            // Five tiles along Z with the junction in the middle. The crossing road skips i = 0,
            // or a straight tile would lie in the same place as the junction.
            s.add(i == 0 ? "road_junction" : "road_straight", Vec3(0, 0, 20.f * float(i)));
            if (i != 0) s.add("road_straight", Vec3(20.f * float(i), 0, 0), 90);
        }
        for (float x : {-20.f, 20.f})
            for (float z : {-20.f, 20.f}) s.add("pavement", Vec3(x, 0, z));
        const char* buildings[] = {"building_1", "building_2", "building_3", "building_4", "building_5", "shop"};
        // Runs parallel to `buildings`: entry i is the lot of building i. The loop's 6 must match
        // both lengths.
        const Vec3 lots[] = {{-20, 0, -22}, {20, 0, -22}, {-40, 0, -22}, {22, 0, 20}, {-20, 0, 20}, {40, 0, -22}};
        for (int i = 0; i < 6; ++i) {
            // Lots beyond the road, at positive z, are turned half round so that both rows show
            // the same side to the road between them.
            const float yaw = lots[i].z > 0 ? 180.f : 0.f;
            s.add(buildings[i], lots[i] + Vec3(0, 0.15f, 0), yaw);
            // The windows are a separate mesh in the same place as the building, so they can glow
            // at night without lighting up the walls.
            s.add(std::string(buildings[i]) + "_windows", Scene::place(lots[i] + Vec3(0, 0.15f, 0), yaw), {1, 1, 1, 1},
                  s.glow({0.9f, 0.75f, 0.4f, 1}));
        }
        const game::TrafficLightLayout& tl = game::trafficLightLayout();
        // The lamp offsets are relative to the traffic light, so all three are multiplied onto
        // this matrix and follow it if it moves.
        const Mat4 light = Scene::place({-7.8f, 0.15f, 8}, 0);
        s.add("traffic_light", light);
        s.add("traffic_lamp_red", light * glm::translate(Mat4(1), tl.red), {0.35f, 0.3f, 0.3f, 1});
        s.add("traffic_lamp_yellow", light * glm::translate(Mat4(1), tl.yellow), {0.35f, 0.35f, 0.3f, 1});
        // Only green has an emission, and it is lit by day too because it does not go through
        // glow().
        s.add("traffic_lamp_green", light * glm::translate(Mat4(1), tl.green), {1, 1, 1, 1}, {0.1f, 0.9f, 0.3f, 1});
        for (float z : {-30.f, -14.f, 14.f, 30.f}) {
            const Mat4 lamp = Scene::place({8.2f, 0.15f, z}, -90);
            s.add("street_lamp", lamp);
            s.add("street_lamp_glow", lamp * glm::translate(Mat4(1), game::streetLampLayout().glow), {1, 1, 1, 1},
                  s.glow({1.5f, 1.3f, 0.9f, 1}));
        }
        s.add("tree_round", Vec3(-9, 0.15f, -14));
        s.add("tree_pine", Vec3(-9, 0.15f, -26));
        s.add("bench", Vec3(-9, 0.15f, -18), 90);
        s.add("pedestrian_1", Vec3(-8.5f, 0.15f, -10));
        s.add("pedestrian_2", Vec3(-3, 0, 8.5f), 90);
        s.add("pedestrian_3", Vec3(8.7f, 0.15f, -8), 200);
        s.add("officer", Vec3(-8.6f, 0.15f, -12), 60);
        s.add("parking_spot", Vec3(-5, 0, -24), 0);
        s.add("checkpoint_gate", Vec3(0, 0, -34));
        s.add("checkpoint_ring", Vec3(0, 0, 30), 0, {1, 0.8f, 0.1f, 1});
        // Shares x and z with the police car placed below, which keeps the arrow hovering over it;
        // move them together.
        s.add("arrow", Scene::place({3.5f, 3.4f, -14}, 0), {0.2f, 1, 0.3f, 1});
        s.car(CarKind::Police, {3.5f, 0, -14}, 180);
        s.car(CarKind::Taxi, {-5.25f, 0, 16}, 0);
        s.car(CarKind::Sedan, {-16, 0, -1.75f}, 90, {0.2f, 0.5f, 0.3f, 1});
        return {{0, 2, -6}, 38, 25, 28};
    }
    if (shot == "people") {
        s.add("pavement", Vec3(0));
        for (int i = 1; i <= 5; ++i) s.add("pedestrian_" + std::to_string(i), Vec3(-3.f + 0.9f * float(i), 0.15f, 0), 15);
        s.add("officer", Vec3(2.6f, 0.15f, 0), -15);
        s.add("officer_seated", Vec3(3.8f, 0.67f, 0), -40);
        s.add("bench", Vec3(-3, 0.15f, -1.2f));
        return {{0.5f, 1, 0}, 6, 10, 10};
    }
    if (shot == "garage") {
        s.add("garage_floor", Vec3(0));
        s.add("garage_walls", Vec3(0));
        s.add("garage_lights", Mat4(1), {1, 1, 1, 1}, {1, 1, 0.95f, 1});
        s.add("garage_turntable", Vec3(0));
        s.car(CarKind::Police, game::garageLayout().carPosition, 30, {1, 1, 1, 1}, "wheel_3", "spoiler_6");
        return {{0, 0.8f, 0}, 8, 20, 12};
    }
    // interior: filled in by the caller, which puts the camera at the driver's eyes
    s.add("ground", Vec3(0));
    s.add("road_straight", Vec3(0));
    s.add("road_junction", Vec3(0, 0, 20));
    // main adds this position to the interior camera by hand, so the 1.75 and the yaw of 0 must
    // agree with the code there.
    s.car(CarKind::Police, {1.75f, 0, 0}, 0, {1, 1, 1, 1}, "", "", false);
    s.car(CarKind::Taxi, {1.75f, 0, 12}, 0);
    // A zeroed view is enough for the interior, where main sets the camera from the car's layout
    // instead of calling orbit().
    return {};
}

// Pitch is applied to the forward axis first and yaw second, so turning left or right circles the
// target at a constant height. With both angles 0 and distance 11, the camera is 11 units along +Z
// from the target, looking back at it.
CameraView orbit(const View& v) {
    CameraView c;
    const Vec3 dir = angleAxis(v.yaw, kUp) * angleAxis(-v.pitch, kRight) * kForward;
    c.position = v.target + dir * v.distance;
    c.rotation = lookRotation(v.target - c.position);
    c.fieldOfView = 45;
    return c;
}

// By day only the sun's direction is set and the other fields keep the values they had; night
// replaces the sky, ambient and sun colours as well.
void setEnvironment(Environment& env, bool night) {
    env.sunDirection = {-0.5f, -1, -0.35f};
    if (!night) return;
    env.skyTop = {0.01f, 0.015f, 0.05f, 1};
    env.skyHorizon = {0.1f, 0.09f, 0.15f, 1};
    env.ambient = {0.08f, 0.09f, 0.13f, 1};
    env.sunColor = {0.55f, 0.6f, 0.8f, 1};
    env.sunIntensity = 0.2f;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: modelviewer [--shot cars|rear|police|parts|city|people|interior|garage] "
                             "[--screenshot FILE] [--size WxH] [--night] [--view X,Y,Z,DISTANCE,YAW,PITCH]\n");
        // Exit code 2 means a bad command line; 1 means the window, renderer or screenshot failed.
        return 2;
    }
    std::string error;
    auto window = Window::create({options.width, options.height, false, options.screenshot.empty()}, &error);
    if (!window) {
        std::fprintf(stderr, "modelviewer: %s\n", error.c_str());
        return 1;
    }
    TextureLibrary textures;
    // OpenGL needs a context, so the window comes first. Locals are destroyed in reverse order,
    // which also means the renderer goes before the textures and the window.
    auto renderer = GlRenderer::create(textures, &error);
    if (!renderer) {
        std::fprintf(stderr, "modelviewer: %s\n", error.c_str());
        return 1;
    }
    MeshLibrary meshes;
    // Must run before buildShot(), which looks meshes up by name.
    game::registerModels(meshes);

    // The draw list is filled once and reused for every frame; the loop changes only the
    // environment and the camera.
    RenderFrame frame;
    Scene scene(meshes, frame, options.night);
    View view = buildShot(options.shot, scene);
    // --view replaces the camera but keeps the shot's scene. It has no effect on the interior
    // shot.
    if (options.customView) view = options.view;
    const bool interior = options.shot == "interior";
    PlatformInput input;
    for (int n = 0; window->poll(input) && !input.isPressed("escape"); ++n) {
        // A step per frame, not per second: a full turn takes 240 frames.
        if (input.isHeld("left")) view.yaw -= 1.5f;
        if (input.isHeld("right")) view.yaw += 1.5f;
        // Scaling instead of subtracting keeps the distance positive and slows the approach near
        // the target; about 34 frames halve it.
        if (input.isHeld("up")) view.distance *= 0.98f;
        if (input.isHeld("down")) view.distance *= 1.02f;
        setEnvironment(frame.environment, options.night);
        if (interior) {
            const CarLayout& car = game::carLayout(CarKind::Police);
            // The layout gives the eye point relative to the car, so the car's position from
            // buildShot() is added. A plain sum works because that car has no yaw.
            frame.camera.position = car.interiorCamera + Vec3(1.75f, 0, 0);
            // Looks along the car's forward direction and about 7 degrees down.
            frame.camera.rotation = lookRotation(Vec3(0, -0.12f, 1));
            frame.camera.fieldOfView = 70;
            // A close near plane keeps the dashboard and steering wheel, right in front of the
            // eye, from being clipped.
            frame.camera.nearPlane = 0.05f;
        } else {
            frame.camera = orbit(view);
        }
        // Asked for each frame, as the size in pixels can differ from the requested window size
        // and change while running.
        const FramebufferSize fb = window->framebufferSize();
        renderer->draw(frame, meshes, fb.width, fb.height);
        // Saves the third frame (n is 2) and exits. This comes before present(), because the back
        // buffer's contents are undefined after a swap.
        if (!options.screenshot.empty() && n >= 2) return saveScreenshot(options.screenshot, fb.width, fb.height) ? 0 : 1;
        window->present();
    }
    return 0;
}
