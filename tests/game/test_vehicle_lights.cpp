// The light bar's chase, the brake and reversing lights, the driving signals that switch them and
// the signal lamps' blinking.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/vehicle/CarLights.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/DriveInput.h"
#include "tests/game/vehicle_world.h"

namespace {

using eng::Object;
using game::FrenSystem;
using game::Lamps2;
using game::SignalBlink;
using vehicle_test::World;

// A light bar with every lamp dark, as the car model has it.
struct LightBar {
    World w;
    Object& bar = w.hidden("Car/Lights/LambaRed");
    Lamps2& lamps = bar.add<Lamps2>();
    Object* lamp[8] = {};  // red 1..3, blue 1..3, red small, blue small

    LightBar() {
        const char* names[] = {"Red1", "Red2", "Red3", "Blue1", "Blue2", "Blue3", "RedSmall", "BlueSmall"};
        Object** slots[] = {&lamps.redLight1,  &lamps.redLight2,  &lamps.redLight3,     &lamps.blueLight1,
                            &lamps.blueLight2, &lamps.blueLight3, &lamps.redLightSmall, &lamps.blueLightSmall};
        for (int i = 0; i < 8; ++i) lamp[i] = *slots[i] = &w.hidden(std::string("Car/Lights/LambaRed/") + names[i]);
    }

    // Lit lamps as "r1 r2 r3 b1 b2 b3 rs bs" flags, e.g. "10000101".
    std::string lit() const {
        std::string s;
        for (Object* l : lamp) s += l->activeSelf() ? '1' : '0';
        return s;
    }
};

TEST(Lamps2, ChasesInThreeStepsOfATenthOfASecond) {
    struct Case {
        double at;
        const char* lit;  // r1 r2 r3 b1 b2 b3 rs bs
    };
    const Case cases[] = {
        {0, "10000101"},     // red 1, blue 3 and the small blue lamp
        {0.05, "10000101"},
        {0.1, "01001010"},   // red 2, blue 2 and the small red lamp
        {0.15, "01001010"},
        {0.2, "00110010"},   // red 3, blue 1; the small lamps stay
        {0.25, "00110010"},
        {0.3, "10000101"},   // the next cycle starts at once
        {0.45, "01001010"},
        {0.6, "10000101"},
    };
    for (float dt : {1.f / 60, 1.f / 200}) {
        SCOPED_TRACE(dt);
        LightBar b;
        b.bar.setActive(true);
        double now = 0;
        for (const Case& c : cases) {
            b.w.seconds(c.at - now, dt);
            now = c.at;
            EXPECT_EQ(b.lit(), c.lit) << "at " << c.at << " s";
        }
    }
}

TEST(Lamps2, EachActivationStartsAgainAtTheFirstStep) {
    LightBar b;
    b.bar.setActive(true);
    b.w.seconds(0.25);
    ASSERT_EQ(b.lit(), "00110010");
    b.bar.setActive(false);
    b.w.seconds(1);
    EXPECT_EQ(b.lit(), "00110010") << "a hidden bar changes nothing";
    b.bar.setActive(true);
    EXPECT_EQ(b.lit(), "10000101");
    b.w.seconds(0.05);
    EXPECT_EQ(b.lit(), "10000101") << "the old cycle's timing is gone";
    b.w.seconds(0.05);
    EXPECT_EQ(b.lit(), "01001010");
}

TEST(Lamps2, StandsStillWhileTimeIsFrozen) {
    LightBar b;
    b.bar.setActive(true);
    b.w.engine().setTimeScale(0);
    b.w.seconds(1);
    EXPECT_EQ(b.lit(), "10000101");
}

std::string car(int n) { return "Cars/test/PoliceCar" + std::to_string(n); }

struct Brakes {
    World w;
    FrenSystem& fren = w.at("Controls").add<FrenSystem>();
    Object* lights[5][4] = {};  // per car: left brake, right brake, left reverse, right reverse

    explicit Brakes(int whichCar = -2) {
        if (whichCar != -2) w.setInt("whichCar", whichCar);
        for (int n = 1; n <= 4; ++n) {
            int i = 0;
            for (const char* part : {"SolFren", "SagFren", "ReverseSol", "ReverseSag"})
                lights[n][i++] = &w.hidden(car(n) + "/Lights/" + part);
        }
        w.start();
    }
    std::string shown(int n) const {
        std::string s;
        for (Object* l : lights[n]) s += l->activeSelf() ? '1' : '0';
        return s;
    }
};

TEST(FrenSystem, HandlersSwitchTheirPairOfLights) {
    struct Case {
        std::vector<void (FrenSystem::*)()> calls;
        const char* shown;  // left brake, right brake, left reverse, right reverse
    };
    const Case cases[] = {
        {{&FrenSystem::FrenButon}, "1100"},
        {{&FrenSystem::FrenButon, &FrenSystem::FrenButonBirak}, "0000"},
        {{&FrenSystem::ReverseON}, "0011"},
        {{&FrenSystem::ReverseOFF}, "0000"},
        {{&FrenSystem::ReverseON, &FrenSystem::FrenButon, &FrenSystem::ReverseOFF}, "1100"},
        {{&FrenSystem::FrenButon, &FrenSystem::ReverseON, &FrenSystem::FrenButonBirak}, "0011"},
    };
    for (const Case& c : cases) {
        Brakes b;
        for (auto call : c.calls) (b.fren.*call)();
        EXPECT_EQ(b.shown(1), c.shown) << "after " << c.calls.size() << " calls ending in " << c.shown;
    }
}

TEST(FrenSystem, HeldBrakeStaysOnFrameAfterFrame) {
    Brakes b;
    b.fren.FrenButon();
    b.w.seconds(2);
    EXPECT_EQ(b.shown(1), "1100");
}

TEST(FrenSystem, SetUpBindsTheLightsOfTheChosenCar) {
    for (int which : {0, 1, 2, 3}) {
        SCOPED_TRACE(which);
        Brakes b(which);
        b.fren.FrenButon();
        b.fren.ReverseON();
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(b.shown(n), n == which + 1 ? "1111" : "0000") << "car " << n;
    }
}

TEST(FrenSystem, ChoiceOutsideTheCarsKeepsTheSceneLights) {
    World w;
    w.setInt("whichCar", 4);
    w.hidden(car(1) + "/Lights/SolFren");
    Object& own = w.hidden("Scene/Brake");
    auto& fren = w.at("Controls").add<FrenSystem>();
    fren.solFren = &own;
    w.start();
    EXPECT_EQ(fren.solFren, &own);
    fren.FrenButon();  // the missing right light is skipped
    EXPECT_TRUE(own.activeSelf());
}

struct Signal {
    World w;
    Object& signal = w.hidden("Car/Lights/SinyalSol");
    Object& rear = w.at("Car/Lights/SinyalSol/Rear");
    Object& front = w.at("Car/Lights/SinyalSol/Front");
    SignalBlink& blink = signal.add<SignalBlink>();
    Signal() { blink.lamps = {&rear, &front}; }
};

TEST(SignalBlink, FlashesWhileShownStartingLit) {
    Signal s;
    s.signal.setActive(true);
    for (auto [at, lit] : {std::pair{0.0, true}, {0.2, true}, {0.4, false}, {0.6, false}, {0.8, true}, {1.2, false}}) {
        s.w.seconds(at - s.w.engine().time().time());
        EXPECT_EQ(s.rear.activeSelf(), lit) << "at " << at;
        EXPECT_EQ(s.front.activeSelf(), lit) << "at " << at;
        EXPECT_TRUE(s.signal.activeSelf()) << "the panel's own flag is left alone";
    }
}

TEST(SignalBlink, ShowingAgainStartsLit) {
    Signal s;
    s.signal.setActive(true);
    s.w.seconds(0.5);
    ASSERT_FALSE(s.rear.activeSelf());
    s.signal.setActive(false);
    s.w.seconds(0.2);
    EXPECT_FALSE(s.signal.activeSelf());
    s.signal.setActive(true);
    EXPECT_TRUE(s.rear.activeSelf());
    s.w.seconds(0.3);
    EXPECT_TRUE(s.rear.activeSelf());
}

}  // namespace

// The player's car, held at a chosen speed, with the brake pedal of its driving input.
struct Driving {
    eng::LogCapture quiet;  // the car runs without wheels here
    World w;
    Object& carObject = w.at("Cars/test/PoliceCar1");
    eng::Rigidbody& body = carObject.add<eng::Rigidbody>();
    pkg::DriveInput& input = carObject.add<pkg::DriveInput>();
    pkg::CarController& car = carObject.add<pkg::CarController>();
    game::DrivingSignals& signals = w.at("Hud").add<game::DrivingSignals>();
    std::string heard;

    Driving() {
        body.useGravity = false;
        carObject.add<eng::BoxCollider>();
        const std::pair<eng::Event*, char> events[] = {
            {&signals.onBrake, 'B'}, {&signals.onBrakeRelease, 'b'}, {&signals.onReverse, 'R'}, {&signals.onReverseEnd, 'r'}};
        for (auto [event, letter] : events) event->listeners.push_back([this, l = letter] { heard += l; });
        w.start();
    }
    // A frame at `kmh` along the nose, with the pedal held or not.
    void frame(float kmh, bool brake) {
        if (brake) input.BrakeDown();
        else input.BrakeUp();
        body.setVelocity(carObject.forward() * (kmh / 3.6f));
        w.frames(1);
    }
};

TEST(DrivingSignals, ReportsBrakingAndReversingAsTheyStartAndEnd) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, bool>> frames;  // km/h, brake held
        const char* heard;  // B brake, b brake released, R reversing, r reversing ended
    };
    const Case cases[] = {
        {"braking while rolling", {{40, true}, {30, true}, {20, true}, {10, false}}, "Bb"},
        {"no pedal", {{40, false}, {0, false}, {0, false}}, ""},
        // The brake lights stay on for as long as the pedal is held, reversing or not.
        {"brake at a standstill, then backwards", {{0, true}, {-3, true}, {-6, true}, {-2, false}, {0, false}}, "BRbr"},
        {"rolling backwards without the pedal", {{-5, false}, {-5, false}, {0.2f, false}}, "Rr"},
        {"barely moving backwards is standing", {{-0.3f, false}, {-0.4f, true}}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driving d;
        for (auto [kmh, brake] : c.frames) d.frame(kmh, brake);
        EXPECT_EQ(d.heard, c.heard);
    }
}

TEST(DrivingSignals, FollowsTheChosenCar) {
    eng::LogCapture quiet;
    for (int which : {0, 3}) {
        SCOPED_TRACE(which);
        World w;
        w.setInt("whichCar", which);
        pkg::CarController* cars[4];
        for (int n = 0; n < 4; ++n) {
            Object& o = w.at(car(n + 1));
            o.add<eng::Rigidbody>().useGravity = false;
            cars[n] = &o.add<pkg::CarController>();
        }
        auto& signals = w.at("Hud").add<game::DrivingSignals>();
        w.start();
        EXPECT_EQ(signals.car, cars[which]);
    }
}

TEST(DrivingSignals, ChoiceOutsideTheCarsKeepsTheSceneCar) {
    eng::LogCapture quiet;
    World w;
    w.setInt("whichCar", 9);
    Object& own = w.at("Elsewhere/Car");
    own.add<eng::Rigidbody>().useGravity = false;
    auto& car = own.add<pkg::CarController>();
    auto& signals = w.at("Hud").add<game::DrivingSignals>();
    signals.car = &car;
    w.start();
    EXPECT_EQ(signals.car, &car);
    w.frames(2);  // and no car at all is no fault either
    signals.car = nullptr;
    w.frames(1);
}
