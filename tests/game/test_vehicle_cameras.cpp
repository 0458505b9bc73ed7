// The three camera modes and their stored choice, the steering wheel clips, the city volume, the
// rear-view mirror's aim and the camera swap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/render/RenderComponents.h"
#include "game/vehicle/Cameras.h"
#include "packages/vehicle/CarCamera.h"
#include "tests/game/vehicle_world.h"

namespace {

using eng::Object;
using eng::Vec3;
using game::Mirror;
using game::TorvikCamera;
using vehicle_test::World;

// World comes first because members are built in declaration order and the references below point
// at objects made in it. The constructor leaves the world unstarted, so a test can still change
// the scene before set-up runs.
struct Views {
    World w;
    Object& rigObject = w.at("Main Camera");
    eng::Camera& chase = rigObject.add<eng::Camera>();
    pkg::CarCamera& rig = rigObject.add<pkg::CarCamera>();
    Object& cabinCamera = w.hidden("Car/InteriorCamera");
    Object& driver = w.at("Car/Cabin/Driver");
    Object& dashboard = w.at("Car/Cabin/Dashboard");
    Object& wheel = w.at("Car/Cabin/SteeringIc");
    Object& cabinWheel = w.hidden("Car/Cabin/SteeringIcCamera");
    Object& cabin = w.hidden("Car/Cabin/AracIc");
    Object& onFoot = w.hidden("ThirdControl");
    eng::SoundSource& click = w.sound("Hud/Click");
    TorvikCamera& views = w.at("Hud/CameraButton").add<TorvikCamera>();

    // The default -99 means that no choice is written at all, which is how a fresh save is built.
    // A real choice has to be stored before start(), because set-up reads it then.
    explicit Views(int stored = -99) {
        if (stored != -99) w.setInt("CameraSelect", stored);
        click.loop = false;
        rig.distance = 5;  // as the scene left it, unlike either chase view
        rig.height = 1;
        rig.orbit = false;
        views.click = &click;
        views.Camera1 = &chase;
        views.Camera2 = &cabinCamera;
        views.script = &rig;
        views.ThirdControl = &onFoot;
        views.Driver = &driver;
        views.Dashboard = &dashboard;
        views.SteeringIc = &wheel;
        views.SteeringIcCamera = &cabinWheel;
        views.AracIc = &cabin;
    }

    // What a mode shows: chase camera on, cabin camera off, outside models; or the reverse.
    void expectView(bool inCabin) {
        // The chase camera is judged by its component's enabled flag and the cabin camera by its
        // object's active flag, so the two need different checks.
        EXPECT_EQ(chase.enabled(), !inCabin);
        EXPECT_EQ(cabinCamera.activeSelf(), inCabin);
        EXPECT_EQ(driver.activeSelf(), !inCabin);
        EXPECT_EQ(dashboard.activeSelf(), !inCabin);
        EXPECT_EQ(wheel.activeSelf(), !inCabin);
        EXPECT_EQ(cabinWheel.activeSelf(), inCabin);
        EXPECT_EQ(cabin.activeSelf(), inCabin);
    }
    // Exact comparison works here because the expected distances and heights, such as 8.5 and 16,
    // are plain constants that a float holds without rounding.
    void expectRig(float distance, float height, bool orbit) {
        EXPECT_EQ(rig.distance, distance);
        EXPECT_EQ(rig.height, height);
        EXPECT_EQ(rig.orbit, orbit);
    }
};

// With no stored choice the mode is 0, and its chase settings must replace the 5, 1 and false that
// the fixture put in the rig.
TEST(TorvikCamera, FreshSaveStartsInTheCloseChaseView) {
    Views v;
    v.w.start();
    EXPECT_EQ(v.views.sayi, 0);
    v.expectView(false);
    v.expectRig(8.5f, 3, true);
    // A missing key gives an empty result. If set-up wrote its default back, this would find a
    // stored 0.
    EXPECT_FALSE(v.w.engine().prefs().get("CameraSelect")) << "set-up only reads the choice";
}

TEST(TorvikCamera, SetUpAppliesTheStoredMode) {
    struct Case {
        int stored;
        bool inCabin;
        float distance, height;
        bool orbit;
    };
    const Case cases[] = {
        {0, false, 8.5f, 3, true},
        {1, true, 5, 1, false},  // the cabin view leaves the rig alone
        {2, false, 16, 6, false},
    };
    // A new world for each case keeps the rig from carrying over. In a shared one, mode 1 would
    // show the 8.5 and 3 left by mode 0 rather than the scene's 5 and 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Views v(c.stored);
        v.w.start();
        EXPECT_EQ(v.views.sayi, c.stored);
        v.expectView(c.inCabin);
        v.expectRig(c.distance, c.height, c.orbit);
    }
}

// Set-up leaves mode 0, so the presses run 1, 2, 0, 1. The first wraps nothing, the third wraps
// from 2 to 0, and the fourth shows that the cycle carries on after the wrap.
TEST(TorvikCamera, ButtonCyclesThroughTheModesAndStoresEach) {
    Views v;
    v.w.start();
    struct Step {
        int mode;
        bool inCabin;
        float distance, height;
        bool orbit;
    };
    const Step steps[] = {
        {1, true, 8.5f, 3, true},  // the cabin keeps the close chase settings
        {2, false, 16, 6, false},
        {0, false, 8.5f, 3, true},
        {1, true, 8.5f, 3, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        // Silencing the click first means that the isPlaying() check below can be met by this
        // press alone, not by a sound still running from the previous one.
        v.click.stop();
        v.views.CameraDegis();
        EXPECT_EQ(v.views.sayi, s.mode);
        EXPECT_EQ(v.w.engine().prefs().getInt("CameraSelect"), s.mode);
        EXPECT_TRUE(v.click.isPlaying());
        v.expectView(s.inCabin);
        v.expectRig(s.distance, s.height, s.orbit);
    }
}

// A stored value is taken over when it is 0, 1 or 2. The cases try one far above, one below and 3,
// the first value past the end; with each, sayi stays 0 and the rig keeps its scene settings.
TEST(TorvikCamera, StoredModeOutsideTheCycleChangesNothing) {
    for (int stored : {7, -1, 3}) {
        SCOPED_TRACE(stored);
        Views v(stored);
        v.w.start();
        EXPECT_EQ(v.views.sayi, 0);
        v.expectRig(5, 1, false);
        EXPECT_TRUE(v.driver.activeSelf());
        EXPECT_FALSE(v.cabin.activeSelf());
        // The press counts from the current mode 0 and not from the bad stored value, so it gives
        // 1 for all three cases.
        v.views.CameraDegis();
        EXPECT_EQ(v.views.sayi, 1);
        v.expectView(true);
    }
}

// Here the bad value sits in the component itself and start() is not called, so the button meets 7
// directly. It must fall back to 0 and store that, not step on to 8.
TEST(TorvikCamera, SceneModeOutsideTheCycleRestartsIt) {
    Views v;
    v.views.sayi = 7;
    v.views.CameraDegis();
    EXPECT_EQ(v.views.sayi, 0);
    EXPECT_EQ(v.w.engine().prefs().getInt("CameraSelect"), 0);
    v.expectView(false);
}

TEST(TorvikCamera, OnFootOnlyTheDriverIsHidden) {
    Views v(1);
    // The on-foot object has to be active before start(), since set-up looks at it to decide
    // whether the stored mode is applied.
    v.onFoot.setActive(true);
    v.w.start();
    EXPECT_FALSE(v.driver.activeSelf());
    EXPECT_TRUE(v.dashboard.activeSelf());
    EXPECT_TRUE(v.wheel.activeSelf());
    EXPECT_FALSE(v.cabin.activeSelf());
    EXPECT_TRUE(v.chase.enabled());
    // Mode 1 is stored, yet the current mode stays 0 while on foot: the choice is put off, not
    // lost.
    EXPECT_EQ(v.views.sayi, 0);
    v.expectRig(5, 1, false);
    // Back in the car, applying the stored mode again is what set-up would have done.
    v.onFoot.setActive(false);
    // CameraControl() reads the stored choice again without advancing it, so the mode goes from 0
    // to the stored 1. A call to CameraDegis() would have moved the cycle on.
    v.views.CameraControl();
    EXPECT_EQ(v.views.sayi, 1);
    v.expectView(true);
}

// Builds a quarter-second clip with two keys that roll "Wheel" from one z angle to the other at a
// constant x of 25. The path is relative to the object that carries the Animation. The returned
// reference is to the clip held by the asset store, since the local one ends with the function.
eng::AnimationClip& turnClip(World& w, const std::string& name, float from, float to) {
    eng::AnimationClip clip;
    clip.name = name;
    clip.length = 0.25f;
    eng::AnimationTrack track;
    track.path = "Wheel";
    track.property = eng::AnimationTrack::Property::Rotation;
    track.keys = {{0, {25, 0, from, 0}}, {0.25f, {25, 0, to, 0}}};
    clip.tracks.push_back(track);
    return w.engine().assets().addAnimation(clip);
}

TEST(TorvikCamera, SteeringButtonsPlayTheirClipsAndReleasesPlayTheReverse) {
    Views v;
    Object& cabinObject = v.w.at("Steering");
    Object& wheel = v.w.at("Steering/Wheel");
    auto& anim = cabinObject.add<eng::Animation>();
    anim.clips = {&turnClip(v.w, "DireksiyonSol", 0, 90), &turnClip(v.w, "DireksiyonSolTers", 90, 0),
                  &turnClip(v.w, "DireksiyonSag", 0, -90), &turnClip(v.w, "DireksiyonSagTers", -90, 0)};
    v.views.DireksiyonAnim = &anim;
    v.w.start();
    struct Case {
        void (TorvikCamera::*handler)();
        const char* clip;
        float rollAfter;
    };
    // The order pairs each press with its release, so a reverse clip starts where the press left
    // the wheel: left goes 0 to 90 and back, right goes 0 to -90 and back.
    const Case cases[] = {
        {&TorvikCamera::DireksiyonSolButon, "DireksiyonSol", 90},
        {&TorvikCamera::DireksiyonSolButonBirak, "DireksiyonSolTers", 0},
        {&TorvikCamera::DireksiyonSagButon, "DireksiyonSag", -90},
        {&TorvikCamera::DireksiyonSagButonBirak, "DireksiyonSagTers", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        (v.views.*c.handler)();
        // This has to stop the test on failure, because current() is dereferenced on the next
        // line.
        ASSERT_TRUE(anim.isPlaying());
        EXPECT_EQ(anim.current()->name, c.clip);
        // Half a second is twice the clip's length, so the clip has ended and the wheel must be
        // holding the roll of its last key.
        v.w.seconds(0.5);
        EXPECT_NEAR(wheel.localEulerAngles().z, c.rollAfter, 1e-3f);
    }
}

TEST(TorvikCamera, CityAmbienceGoesQuietAndBack) {
    Views v;
    auto& city = v.w.sound("City");
    v.views.city = &city;
    v.views.CitySesAzalt();
    EXPECT_FLOAT_EQ(city.volume(), 0.1f);
    v.views.CitySesNormal();
    EXPECT_FLOAT_EQ(city.volume(), 0.4f);
}

// No reference is set on the component, so the test passes if the handlers get by with null
// cameras, models, sounds and animation. The mode is still tracked: the stored 2 is read at
// set-up.
TEST(TorvikCamera, MissingSceneReferencesAreSkipped) {
    World w;
    auto& views = w.at("Hud").add<TorvikCamera>();
    w.setInt("CameraSelect", 2);
    w.start();
    EXPECT_EQ(views.sayi, 2);
    // CameraDegis() wraps 2 to 0 and stores it, and CameraControl() then reads that 0 back, which
    // is why both the field and the preference end at 0.
    for (auto h : {&TorvikCamera::CameraDegis, &TorvikCamera::CameraControl, &TorvikCamera::DireksiyonSolButon,
                   &TorvikCamera::DireksiyonSagButonBirak, &TorvikCamera::CitySesAzalt})
        (views.*h)();
    EXPECT_EQ(views.sayi, 0);
    EXPECT_EQ(w.engine().prefs().getInt("CameraSelect"), 0);
}

// A car with its mirror, the mirror camera under it and the driver's eyes behind it.
struct MirrorRig {
    World w;
    Object& car = w.at("Car");
    Object& mirror = w.at("Car/Mirror");
    Object& camera = w.at("Car/Mirror/MirrorCam");
    Object& eyes = w.at("Car/Eyes");
    Mirror& aim = mirror.add<Mirror>();
    MirrorRig() {
        mirror.setLocalPosition({0, 1.32f, 0.14f});
        // Seen from the mirror, the eyes lie at -0.38 - 0 = -0.38 across, 1.24 - 1.32 = -0.08 up
        // and -0.47 - 0.14 = -0.61 along. The expected angles below come from this offset.
        eyes.setLocalPosition({-0.38f, 1.24f, -0.47f});
        aim.MirrorCam = &camera;
        aim.Playercam = &eyes;
    }
};

TEST(Mirror, TurnsTheCameraBackTowardsTheDriversSide) {
    MirrorRig m;
    m.aim.CalculateRotation();
    const Vec3 e = m.camera.localEulerAngles();
    // The mirror's angles less those of the line to the eyes, which runs back, left and down.
    EXPECT_NEAR(e.x, -6.35f, 0.01f);
    // The line to the eyes has a yaw of atan2(-0.38, -0.61), about -148.08 degrees, and drops 0.08
    // over 0.719 of ground, a pitch of about 6.35. The unturned mirror's zero angles less these
    // give -6.35 and 148.08.
    EXPECT_NEAR(e.y, 148.08f, 0.01f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

TEST(Mirror, AimIsTheSameInsideTheCarWhereverItFaces) {
    MirrorRig m;
    m.aim.CalculateRotation();
    const eng::Quat reference = m.camera.localRotation();
    // The yaws include values close to the half turn, where angles wrap. At -170 the line to the
    // eyes has a yaw of about 42, and -170 - 42 = -212 is the same turn as 148.
    for (float yaw : {90.f, -170.f, 37.f, 179.f}) {
        m.car.setEulerAngles({0, yaw, 0});
        m.car.setPosition({100, 0, -40});
        m.aim.CalculateRotation();
        // A quaternion and its negative are the same rotation, so the size of the dot product is
        // compared with 1 instead of the components.
        EXPECT_NEAR(std::abs(glm::dot(m.camera.localRotation(), reference)), 1, 1e-4f) << yaw;
    }
}

// The aim is not refreshed by running frames. Whoever moves the eyes has to call
// CalculateRotation() again, or the camera keeps its old direction.
TEST(Mirror, AimsOnlyWhenAsked) {
    MirrorRig m;
    m.aim.CalculateRotation();
    const eng::Quat aimed = m.camera.localRotation();
    m.eyes.setLocalPosition({0.5f, 1.2f, -1});
    m.w.frames(3);
    EXPECT_EQ(m.camera.localRotation(), aimed);
}

TEST(Mirror, WithoutALineToLookAlongNothingTurns) {
    MirrorRig m;
    // With the eyes on the mirror the direction has zero length and no angles, so the camera must
    // keep its identity rotation.
    m.eyes.setPosition(m.mirror.position());
    m.aim.CalculateRotation();
    EXPECT_EQ(m.camera.localRotation(), eng::Quat(1, 0, 0, 0));
    // With no eyes set the call has to return before using them. Nothing is compared afterwards;
    // getting past the call is the check.
    m.aim.Playercam = nullptr;
    m.aim.CalculateRotation();
}

TEST(Script, IcCameraSwapsTheTwoCameras) {
    World w;
    Object& outside = w.at("Outside");
    Object& inside = w.hidden("Inside");
    auto& swap = w.at("Swap").add<game::Script>();
    swap.cam1 = &outside;
    swap.cam2 = &inside;
    // The outside camera starts active and the inside one hidden, so both flags have to change for
    // the test to pass.
    swap.IcCamera();
    EXPECT_FALSE(outside.activeSelf());
    EXPECT_TRUE(inside.activeSelf());
}

}  // namespace
