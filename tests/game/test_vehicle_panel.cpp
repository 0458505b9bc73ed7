// The equipment panel: the signal group's four states, the plain toggles and the light look-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/vehicle/AracGenel.h"
#include "tests/game/vehicle_world.h"

namespace {

using eng::Image;
using eng::Object;
using eng::SoundSource;
using game::AracGenel;
using vehicle_test::World;

// A pressed button is drawn grey and a released one white, so `kGrey` in an expectation means the
// device is on.
const eng::Color kGrey = game::kToggleOn;
const eng::Color kWhite = game::kToggleOff;

// Cars are numbered from 1 in the scene, while the stored `whichCar` counts from 0: a choice of 2
// means `car(3)`, which is "Cars/test/PoliceCar3".
std::string car(int n) { return "Cars/test/PoliceCar" + std::to_string(n); }

// The panel with its buttons and sounds, and four police cars whose signal lights it looks up.
struct Panel {
    // Must stay the first member: the references below are initialised through it, in order of
    // declaration.
    World w;
    AracGenel& g = w.at("Canvas/Panel").add<AracGenel>();
    // These three arrays are indexed by car number, 1 to 4; slot 0 stays null.
    Object* sol[5] = {};
    Object* sag[5] = {};
    Object* dortlu[5] = {};
    Object& cabinLeft = w.hidden(car(1) + "/Cabin/AracIciSinyalSol");
    Object& cabinRight = w.hidden(car(1) + "/Cabin/AracIciSinyalSag");
    Object& lamp1 = w.hidden(car(1) + "/Lights/LambaRed");
    Object& lamp2 = w.hidden(car(1) + "/Lights/Lamba2");
    SoundSource& tick = w.sound("Canvas/Panel/Tick");
    SoundSource& tick2 = w.sound("Canvas/Panel/Tick2");
    SoundSource& siren1 = w.sound("Canvas/Panel/Siren1");
    SoundSource& siren2 = w.sound("Canvas/Panel/Siren2");
    SoundSource& radio = w.sound("Canvas/Panel/Radio");

    // The default of -2 leaves `whichCar` unset. The tests that use `expectGroup` build the panel
    // this way and count on the lights of car 1 being bound.
    explicit Panel(int whichCar = -2) {
        if (whichCar != -2) w.setInt("whichCar", whichCar);
        for (int n = 1; n <= 4; ++n) {
            sol[n] = &w.hidden(car(n) + "/Lights/SinyalSol");
            sag[n] = &w.hidden(car(n) + "/Lights/SinyalSag");
            dortlu[n] = &w.hidden(car(n) + "/Lights/Dortluler");
        }
        g.sinyalSes = &tick;
        g.sinyalSes2 = &tick2;
        g.siren1Ses = &siren1;
        g.siren2Ses = &siren2;
        g.radioSes = &radio;
        g.LambaRed = &lamp1;
        g.Lamba2 = &lamp2;
        g.AracIciSinyalSol = &cabinLeft;
        g.AracIciSinyalSag = &cabinRight;
        // Each image gets an object of its own, so that a handler colouring the wrong button shows
        // up. Only the first entry spells out `std::pair`; the braces after it take their type
        // from that one.
        for (auto [slot, name] : {std::pair{&g.resim1, "Left"}, {&g.resim2, "Right"}, {&g.dortlulerResim, "Hazard"},
                                  {&g.Siren1I, "Siren1"}, {&g.Siren2I, "Siren2"}, {&g.radioI, "Radio"},
                                  {&g.LampI, "Lamp1"}, {&g.LampII, "Lamp2"}, {&g.Buzzer2, "Buzzer"}})
            *slot = &w.at(std::string("Canvas/Panel/") + name).add<Image>();
        // Comes last because set-up reads the chosen car and finds its lights by path, so both
        // must be in place by now.
        w.start();
    }
};

// The order matters here and in `Press`: a press has the value of the state it leads to, less one,
// and the casts in `reach` and in the transition test rely on that.
enum class Group { Off, Left, Right, Hazards };
enum class Press { Left, Right, Hazards };

// The names are indexed by the enum's value, so they must follow the order of `Group`.
const char* name(Group s) {
    const char* names[] = {"off", "left", "right", "hazards"};
    return names[int(s)];
}

void press(AracGenel& g, Press p) {
    if (p == Press::Left) g.SinyalSolON();
    if (p == Press::Right) g.SinyalSagON();
    if (p == Press::Hazards) g.Dortluler();
}

// Brings a freshly built panel into a state with at most one press: `Group::Right` is 2, which
// gives `Press(1)`, the right button. It works only from the off state, since pressing the button
// of a state already on switches it off.
void reach(AracGenel& g, Group s) {
    if (s != Group::Off) press(g, Press(int(s) - 1));
}

// Everything the group shows, flag by flag, for one of its four states.
void expectGroup(Panel& p, Group s) {
    SCOPED_TRACE(std::string("expected ") + name(s));
    const bool left = s == Group::Left, right = s == Group::Right, hazards = s == Group::Hazards;
    // The three press flags run the other way round from the rest: true means the button is up,
    // false that its signal is on.
    EXPECT_EQ(p.g.buton1Press, !left);
    EXPECT_EQ(p.g.buton2Press, !right);
    EXPECT_EQ(p.g.dortluPress, !hazards);
    EXPECT_EQ(p.g.resim1->color, left ? kGrey : kWhite);
    EXPECT_EQ(p.g.resim2->color, right ? kGrey : kWhite);
    EXPECT_EQ(p.g.dortlulerResim->color, hazards ? kGrey : kWhite);
    // Looks at the lights of car 1 only, so it suits panels bound to that car.
    EXPECT_EQ(p.sol[1]->activeSelf(), left);
    EXPECT_EQ(p.sag[1]->activeSelf(), right);
    EXPECT_EQ(p.dortlu[1]->activeSelf(), hazards);
    // The hazards have no cabin lamp of their own; they light both arrows.
    EXPECT_EQ(p.cabinLeft.activeSelf(), left || hazards);
    EXPECT_EQ(p.cabinRight.activeSelf(), right || hazards);
    EXPECT_EQ(p.tick.isPlaying(), left || hazards);  // the left tick doubles as the hazard tick
    EXPECT_EQ(p.tick2.isPlaying(), right);
}

TEST(AracGenel, EverythingIsOffAtStart) {
    Panel p;
    expectGroup(p, Group::Off);
    // Unlike the signal group's flags, these are true while the device is on.
    EXPECT_FALSE(p.g.siren || p.g.siren2 || p.g.siren3 || p.g.radioTelsiz || p.g.lampOK);
}

TEST(AracGenel, SignalGroupMovesBetweenItsFourStates) {
    struct Case {
        Group from;
        Press pressed;
        Group to;
    };
    // All twelve pairs of state and button: the button of the current state switches it off, and
    // either other button replaces it in one press.
    const Case cases[] = {
        {Group::Off, Press::Left, Group::Left},          {Group::Off, Press::Right, Group::Right},
        {Group::Off, Press::Hazards, Group::Hazards},    {Group::Left, Press::Left, Group::Off},
        {Group::Left, Press::Right, Group::Right},       {Group::Left, Press::Hazards, Group::Hazards},
        {Group::Right, Press::Left, Group::Left},        {Group::Right, Press::Right, Group::Off},
        {Group::Right, Press::Hazards, Group::Hazards},  {Group::Hazards, Press::Left, Group::Left},
        {Group::Hazards, Press::Right, Group::Right},    {Group::Hazards, Press::Hazards, Group::Off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from ") + name(c.from) + ", pressing " + name(Group(int(c.pressed) + 1)));
        Panel p;
        reach(p.g, c.from);
        // Checks the starting state too, so that a failure in getting there isn't taken for one in
        // the transition.
        expectGroup(p, c.from);
        press(p.g, c.pressed);
        expectGroup(p, c.to);
    }
}

TEST(AracGenel, SirensKeepSoundingThroughSignalPresses) {
    Panel p;
    p.g.Siren1();
    p.g.Siren2();
    // Goes through left, hazards and right, then off again, so the sirens have to outlast a signal
    // starting, being replaced and stopping.
    for (Press pressed : {Press::Left, Press::Hazards, Press::Right, Press::Right}) press(p.g, pressed);
    EXPECT_TRUE(p.siren1.isPlaying());
    EXPECT_TRUE(p.siren2.isPlaying());
    EXPECT_EQ(p.g.Siren1I->color, kGrey);
    EXPECT_EQ(p.g.Siren2I->color, kGrey);
}

TEST(AracGenel, EachPlainToggleSwitchesItsOwnDevice) {
    struct Case {
        const char* name;
        void (AracGenel::*handler)();
        // The flags' names don't match the handlers: `Siren1` keeps its state in `siren2`,
        // `Siren2` in `siren3`, and `Lamp` in `siren`.
        bool AracGenel::*flag;
        Image* AracGenel::*image;
        // Exactly one of `sound` and `object` is set in each case, and `isOn` picks its check by
        // that.
        SoundSource* AracGenel::*sound;  // or
        Object* AracGenel::*object;
    };
    const Case cases[] = {
        {"siren 1", &AracGenel::Siren1, &AracGenel::siren2, &AracGenel::Siren1I, &AracGenel::siren1Ses, nullptr},
        {"siren 2", &AracGenel::Siren2, &AracGenel::siren3, &AracGenel::Siren2I, &AracGenel::siren2Ses, nullptr},
        {"buzzer 1", &AracGenel::Buzzer1, &AracGenel::siren3, &AracGenel::Siren2I, &AracGenel::siren2Ses, nullptr},
        {"radio", &AracGenel::Radio, &AracGenel::radioTelsiz, &AracGenel::radioI, &AracGenel::radioSes, nullptr},
        {"lamp 1", &AracGenel::Lamp, &AracGenel::siren, &AracGenel::LampI, nullptr, &AracGenel::LambaRed},
        {"lamp 2", &AracGenel::Lamp2, &AracGenel::lampOK, &AracGenel::LampII, nullptr, &AracGenel::Lamba2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        AracGenel& g = p.g;
        const auto isOn = [&] { return c.sound ? (g.*c.sound)->isPlaying() : (g.*c.object)->activeSelf(); };
        // Ends switched on, so that the count below has one device to find.
        for (bool expected : {true, false, true}) {
            (g.*c.handler)();
            EXPECT_EQ(g.*c.flag, expected);
            EXPECT_EQ((g.*c.image)->color, expected ? kGrey : kWhite);
            EXPECT_EQ(isOn(), expected);
        }
        // Nothing else moved.
        int othersOn = int(g.siren) + int(g.siren2) + int(g.siren3) + int(g.radioTelsiz) + int(g.lampOK);
        // Siren 2 and buzzer 1 share `siren3`, so they too count as one.
        EXPECT_EQ(othersOn, 1);
        expectGroup(p, Group::Off);
    }
}

// Either button flips the same flag, sound and image, so only the number of presses matters: an
// even number ends silent, an odd one sounding.
TEST(AracGenel, BuzzerOneAndSirenTwoShareOneState) {
    struct Case {
        std::vector<void (AracGenel::*)()> presses;
        bool sirenOn;
    };
    const Case cases[] = {
        {{&AracGenel::Siren2, &AracGenel::Buzzer1}, false},
        {{&AracGenel::Buzzer1, &AracGenel::Siren2}, false},
        {{&AracGenel::Siren2, &AracGenel::Buzzer1, &AracGenel::Siren2}, true},
        {{&AracGenel::Buzzer1, &AracGenel::Buzzer1, &AracGenel::Buzzer1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses.size());
        Panel p;
        for (auto h : c.presses) (p.g.*h)();
        EXPECT_EQ(p.g.siren3, c.sirenOn);
        EXPECT_EQ(p.siren2.isPlaying(), c.sirenOn);
        EXPECT_EQ(p.g.Siren2I->color, c.sirenOn ? kGrey : kWhite);
    }
}

// This button has separate handlers for on and off instead of a toggle, and neither may touch the
// siren state that buzzer 1 shares.
TEST(AracGenel, BuzzerButtonOnlyColoursItsImage) {
    Panel p;
    p.g.Buzzer2ON();
    EXPECT_EQ(p.g.Buzzer2->color, kGrey);
    EXPECT_FALSE(p.g.siren3);
    EXPECT_FALSE(p.siren2.isPlaying());
    p.g.Buzzer2OFF();
    EXPECT_EQ(p.g.Buzzer2->color, kWhite);
}

TEST(AracGenel, SetUpBindsTheSignalLightsOfTheChosenCar) {
    for (int which : {0, 1, 2, 3}) {
        SCOPED_TRACE(which);
        Panel p(which);
        // Compares addresses, as the four cars' lights differ only in their paths; a choice of 3
        // must give `sol[4]`.
        EXPECT_EQ(p.g.SinyalSol, p.sol[which + 1]);
        EXPECT_EQ(p.g.SinyalSag, p.sag[which + 1]);
        EXPECT_EQ(p.g.DortlulerLight, p.dortlu[which + 1]);
    }
}

TEST(AracGenel, ChoiceOutsideTheCarsKeepsTheSceneLights) {
    // Valid choices are 0 to 3, so 4 and -1 are the nearest values outside on either side.
    for (int which : {4, -1, 100}) {
        SCOPED_TRACE(which);
        World w;
        w.setInt("whichCar", which);
        Object& own = w.hidden("Scene/SinyalSol");
        // Gives car 1 a light that could be bound, so that falling back to the first car would be
        // noticed.
        w.hidden(car(1) + "/Lights/SinyalSol");
        auto& g = w.at("Panel").add<AracGenel>();
        g.SinyalSol = &own;
        w.start();
        EXPECT_EQ(g.SinyalSol, &own);
        EXPECT_EQ(g.DortlulerLight, nullptr);
    }
}

// Each light is looked up by itself: the left signal is bound to the car's even though the hazard
// light isn't found.
TEST(AracGenel, CarWithoutALightKeepsTheSceneReferenceAndSaysSo) {
    World w;
    Object& own = w.hidden("Scene/Dortluler");
    Object& left = w.hidden(car(1) + "/Lights/SinyalSol");
    auto& g = w.at("Panel").add<AracGenel>();
    g.DortlulerLight = &own;
    // Has to exist before `start`, because the message is logged during set-up.
    eng::LogCapture log;
    w.start();
    EXPECT_EQ(g.SinyalSol, &left);
    EXPECT_EQ(g.DortlulerLight, &own);
    EXPECT_TRUE(log.contains("Cars/test/PoliceCar1/Lights/Dortluler"));
    g.Dortluler();  // and the panel still works
    EXPECT_TRUE(own.activeSelf());
}

TEST(AracGenel, MissingSceneReferencesAreSkipped) {
    World w;
    auto& g = w.at("Panel").add<AracGenel>();
    w.start();
    // The order decides the flags checked below: the hazards come last of the three signal
    // buttons, so theirs is the one left on.
    for (auto h : {&AracGenel::SinyalSolON, &AracGenel::SinyalSagON, &AracGenel::Dortluler, &AracGenel::Siren1,
                   &AracGenel::Siren2, &AracGenel::Buzzer1, &AracGenel::Buzzer2ON, &AracGenel::Buzzer2OFF,
                   &AracGenel::Lamp, &AracGenel::Lamp2, &AracGenel::Radio})
        (g.*h)();
    EXPECT_FALSE(g.dortluPress);
    // `siren3` is left out because `Siren2` and `Buzzer1` have each flipped it once, which puts it
    // back to false.
    EXPECT_TRUE(g.siren && g.siren2 && g.radioTelsiz && g.lampOK);
}

}  // namespace
