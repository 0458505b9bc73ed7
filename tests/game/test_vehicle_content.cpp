// The police cars and the police HUD as the gameplay scene holds them: the parts that the
// components look up by path, the lamps' starting states, looping sounds and the steering clips.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/physics/PhysicsComponents.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/anim/Animation.h"
#include "engine/render/RenderComponents.h"
#include "game/vehicle/AracGenel.h"
#include "game/vehicle/CarLights.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/DriveInput.h"
#include "packages/vehicle/SkidMarks.h"
#include "packages/vehicle/VehicleTypes.h"
#include "tests/game/vehicle_world.h"

namespace {

using eng::Object;
using vehicle_test::ContentWorld;

// The scene numbers its cars from 1, while the stored "whichCar" counts from 0, so a stored 2
// means car(3).
std::string car(int n) { return "Cars/test/PoliceCar" + std::to_string(n); }

TEST(PoliceCarContent, EveryCarHasThePartsLookedUpByPath) {
    ContentWorld w;
    w.load("OyunYedek");
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(car(n));
        // Exactly one of the four cars may be active after loading; a second active one would also
        // carry the "Player" tag.
        EXPECT_EQ(w.at(car(n)).activeSelf(), n == 1) << "the first car is driven, the others wait";
        EXPECT_TRUE(w.at(car(n)).compareTag("Player"));
        for (const char* light : {"SinyalSol", "SinyalSag", "Dortluler", "SolFren", "SagFren", "ReverseSol", "ReverseSag",
                                  "LambaRed", "Lamba2"})
            EXPECT_FALSE(w.at(car(n) + "/Lights/" + light).activeSelf()) << light << " starts dark";
        w.at(car(n) + "/LookAt");
        // The zone must exist and be a trigger, so that it detects what enters it instead of
        // acting as a solid box.
        auto* zone = w.at(car(n) + "/Tutuklanma").get<eng::BoxCollider>();
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->isTrigger);
        auto* controller = w.at(car(n)).get<pkg::CarController>();
        ASSERT_NE(controller, nullptr);
        // Two diagonally opposite wheels stand for the set: one front left, one rear right.
        EXPECT_NE(controller->wheelFrontLeft, nullptr);
        EXPECT_NE(controller->wheelRearRight, nullptr);
    }
    EXPECT_EQ(w.at(car(1)).get<pkg::CarController>()->input, w.at("Canvas/DriveControls").get<pkg::DriveInput>())
        << "the on-screen controls drive the first car";
}

TEST(PoliceCarContent, LightBarHasThreeRedThreeBlueAndTwoSmallLamps) {
    ContentWorld w;
    w.load("OyunYedek");
    for (const char* set : {"LambaRed", "Lamba2"}) {
        SCOPED_TRACE(set);
        Object& bar = w.at(car(1) + "/Lights/" + set);
        auto* lamps = bar.get<game::Lamps2>();
        ASSERT_NE(lamps, nullptr);
        // Pairs each lamp field of the component with the mesh it should show, so a red field
        // wired to a blue lamp fails by name.
        const std::pair<Object*, const char*> expected[] = {
            {lamps->redLight1, "lightbar_red"},    {lamps->redLight2, "lightbar_red"},
            {lamps->redLight3, "lightbar_red"},    {lamps->blueLight1, "lightbar_blue"},
            {lamps->blueLight2, "lightbar_blue"},  {lamps->blueLight3, "lightbar_blue"},
            {lamps->redLightSmall, "lightbar_small"}, {lamps->blueLightSmall, "lightbar_small"}};
        // Collects the lamps' addresses. Two fields wired to the same lamp could both show the
        // right mesh, but the set would then hold fewer than eight.
        std::set<Object*> distinct;
        for (auto [lamp, mesh] : expected) {
            ASSERT_NE(lamp, nullptr);
            // The lamp must be a direct child of this very bar. That catches fields of one bar
            // wired to the lamps of the other, where the mesh names are the same.
            EXPECT_EQ(lamp->parent(), &bar);
            // This is the lamp's own flag, separate from the bar's, so showing the bar does not
            // light the lamp by itself.
            EXPECT_FALSE(lamp->activeSelf());
            EXPECT_EQ(lamp->get<eng::MeshRenderer>()->mesh(), mesh);
            distinct.insert(lamp);
        }
        EXPECT_EQ(distinct.size(), 8u);
    }
}

TEST(PoliceCarContent, SteeringClipsTurnBothSteeringWheels) {
    ContentWorld w;
    w.load("OyunYedek");
    auto* anim = w.at(car(1)).get<eng::Animation>();
    ASSERT_NE(anim, nullptr);
    for (const char* name : {"DireksiyonSol", "DireksiyonSolTers", "DireksiyonSag", "DireksiyonSagTers"}) {
        SCOPED_TRACE(name);
        const eng::AnimationClip* clip = w.engine.assets().animation(name);
        ASSERT_NE(clip, nullptr);
        // One track for each of the two steering wheels, so both turn in the same clip.
        ASSERT_EQ(clip->tracks.size(), 2u);
        for (const auto& track : clip->tracks) {
            EXPECT_EQ(track.property, eng::AnimationTrack::Property::Rotation);
            // Track paths are resolved from the car's root, which holds the Animation. A renamed
            // or moved wheel would no longer be found here.
            EXPECT_NE(w.at(car(1)).find(track.path), nullptr) << track.path;
        }
        // Finding the clip in the asset store above is not enough: the car's own Animation must
        // also accept it by this name.
        EXPECT_TRUE(anim->play(name));
    }
}

TEST(PoliceHudContent, DeviceSoundsLoopAndButtonsStartWhite) {
    ContentWorld w;
    w.load("OyunYedek");
    auto* panel = w.at("Canvas/AracPanel").get<game::AracGenel>();
    ASSERT_NE(panel, nullptr);
    // These sounds run for as long as a device is on, so they must loop, and none may already be
    // playing when the scene has loaded.
    for (eng::SoundSource* s : {panel->sinyalSes, panel->sinyalSes2, panel->siren1Ses, panel->siren2Ses, panel->radioSes}) {
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->loop) << s->object().name();
        EXPECT_FALSE(s->isPlaying()) << s->object().name();
    }
    // The buttons' colour shows whether a device is on, so each image has to start in the off
    // colour to match the silent sounds and dark lamps.
    for (eng::Image* i : {panel->resim1, panel->resim2, panel->dortlulerResim, panel->Siren1I, panel->Siren2I,
                          panel->radioI, panel->LampI, panel->LampII, panel->Buzzer2}) {
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->color, game::kToggleOff) << i->object().name();
    }
    // Set-up found the first car's signal lights.
    EXPECT_EQ(panel->SinyalSol, &w.at(car(1) + "/Lights/SinyalSol"));
    // Addresses are compared, not names, because all four cars have a lamp with this name and one
    // from another car must not pass.
    EXPECT_EQ(panel->DortlulerLight, &w.at(car(1) + "/Lights/Dortluler"));
}

TEST(PoliceHudContent, ChosenCarGetsTheLights) {
    ContentWorld w;
    // The choice has to be stored before the scene loads, because set-up picks the car's parts
    // during loading.
    w.engine.prefs().setInt("whichCar", 2);
    w.load("OyunYedek");
    // Stored 2 selects PoliceCar3. Three components on the same panel find their parts separately,
    // so each is checked against that car; if one disagreed, the panel would control two cars at
    // once.
    EXPECT_EQ(w.at("Canvas/AracPanel").get<game::AracGenel>()->SinyalSag, &w.at(car(3) + "/Lights/SinyalSag"));
    EXPECT_EQ(w.at("Canvas/AracPanel").get<game::FrenSystem>()->sagReverse, &w.at(car(3) + "/Lights/ReverseSag"));
    EXPECT_EQ(w.at("Canvas/AracPanel").get<game::DrivingSignals>()->car, w.at(car(3)).get<pkg::CarController>());
}

}  // namespace

namespace {

// A handbrake turn in the city as a player makes it, with some throttle held: the police car
// leaves marks and smoke behind.
TEST(PoliceCarContent, AHandbrakeTurnInTheCityLeavesSkidMarks) {
    ContentWorld w;
    std::ostringstream out;
    eng::ScenarioRunner runner(w.engine, out);
    // Adds the vehicle steps to the runner, so it has to come before the script is run.
    pkg::addVehicleScenarioSteps(runner, w.engine);
    // The preference is set before the load so that the scene starts with it, and half a second
    // passes before driving. Space goes down after the run-up and comes up after the second drive
    // step, so the handbrake is held through the whole turn. A result other than 0 stops the test
    // and prints the runner's output.
    ASSERT_EQ(runner.runText("set int KontrollerFirst 1\nload OyunYedek\nseconds 0.5\ndrive 1 0 0 2.5\nkeydown space\n"
                             "drive 0.3 0.6 0 1.8\nkeyup space",
                             "steps"),
              0)
        << out.str();
    const auto& marks = *w.at(car(1)).get<pkg::SkidMarks>();
    // The bounds are loose, at least six marks and one puff of smoke, since exact counts would
    // change with small shifts in the physics.
    EXPECT_GT(marks.markCount(), 5u);
    EXPECT_GT(marks.smokeCount(), 0u);
}

}  // namespace
