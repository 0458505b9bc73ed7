// Traffic light cycles and street lamps: both run on game time.
#include <gtest/gtest.h>

#include <string>

#include "game/traffic/SokakLambasi.h"
#include "game/traffic/TrafficLight.h"
#include "tests/game/traffic_world.h"

namespace {

using eng::Contact;
using eng::Object;
using eng::Vec3;
using traffic_test::World;

// The order is also the column order of the fixture's lamp table, where Lit(c) turns index 0, 1 or
// 2 into a colour, so Lit(2) is green and sits in lamps[head][2]. Reordering the values would wire
// the wrong lamps to the light.
enum class Lit { Red, Yellow, Green };

const char* name(Lit l) { return l == Lit::Red ? "red" : l == Lit::Yellow ? "yellow" : "green"; }

// A light as the city sets it up: two heads of three lamps and a stop zone under a turned pole.
template <class Light>
struct LightFixture {
    // Members are initialised in the order they stand here. The world must come first, because the
    // pole, the light and the zone are made from it.
    World w;
    Object& pole = w.object("Isik", {30, 0, -12});
    Light& light = pole.add<Light>();
    Object* lamps[2][3] = {};
    Object& zone = w.object("TrafikDur", {}, "TrafikDur", &pole);
    const Vec3 zoneStart;

    // The lamps and the zone must be given the state the cycle begins with; the fixture arranges
    // the scene and doesn't ask the light to correct it.
    explicit LightFixture(Lit startsWith, float zoneZ) : zoneStart(1.5f, 0.4f, zoneZ) {
        // With the pole turned by 90 degrees, local and world axes differ. A light that moved the
        // zone along world z would change its local x, and expectState would see it.
        pole.setEulerAngles({0, 90, 0});
        for (int head = 0; head < 2; ++head)
            for (int c = 0; c < 3; ++c) {
                // The names join colour and head, so colour 2 on head 1 becomes "green1".
                lamps[head][c] = &w.object(std::string(name(Lit(c))) + std::to_string(head), {}, "Untagged", &pole);
                lamps[head][c]->setActive(Lit(c) == startsWith);
            }
        light.red = lamps[0][0];
        light.red2 = lamps[1][0];
        light.yellow = lamps[0][1];
        light.yellow2 = lamps[1][1];
        light.green = lamps[0][2];
        light.green2 = lamps[1][2];
        light.TrafikDur = &zone;
        zone.setLocalPosition(zoneStart);
        zone.setLocalEulerAngles({0, 15, 0});
        zone.setLocalScale({2, 1, 3});
        // Runs last, once every reference is wired and the zone is placed, so the component starts
        // with its whole set-up. The ten seconds to the first change count from here.
        w.engine.runPendingStarts();  // set-up at time 0
    }

    // Exactly one colour lit, on both heads, and the zone moved along its local z only.
    void expectState(Lit lit, float zoneZ) {
        // Checks all six lamps, so a colour left on is caught as well as one that failed to light.
        for (int head = 0; head < 2; ++head)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(lamps[head][c]->activeSelf(), Lit(c) == lit) << name(Lit(c)) << " of head " << head;
        // Compared exactly: x and y must come through each move unchanged. Only the angle below
        // gets a small tolerance.
        EXPECT_EQ(zone.localPosition(), Vec3(zoneStart.x, zoneStart.y, zoneZ));
        EXPECT_NEAR(zone.localEulerAngles().y, 15, 1e-3f);
        EXPECT_EQ(zone.localScale(), Vec3(2, 1, 3));
    }
};

// The time is counted from set-up, not from the previous moment, so a timeline has to be listed in
// ascending order.
struct Moment {
    double time;
    Lit lit;
    float zoneZ;
};

// Plays the light to each moment in turn (1/60 s frames) and checks it there.
template <class Light>
void playTimeline(LightFixture<Light>& f, const std::vector<Moment>& timeline) {
    double now = 0;
    for (const Moment& m : timeline) {
        SCOPED_TRACE(testing::Message() << "at " << m.time << " s");
        // Adding 0.5 rounds to the nearest frame before the cast cuts the fraction off. From 0 to
        // 10 - 1/60 s this gives 599.5, so 599 frames, and the step on to 10 s gives 1.5, so one
        // more.
        f.w.frames(static_cast<int>((m.time - now) * 60 + 0.5));
        now = m.time;
        f.expectState(m.lit, m.zoneZ);
    }
}

// Local z of the stop zone. It holds kIn through red and the yellow after it, and kOut through
// green and the yellow after that, so it moves when red or green lights and never on a yellow.
constexpr float kIn = 2.64f, kOut = 7.37f;
constexpr double kBefore = 1.0 / 60;  // the frame before a change

// One cycle is 10 s red, 2 s yellow, 10 s green and 2 s yellow, 24 s in all. The rows at 240 s and
// 252 s come after ten full cycles and would show waits that drift by a frame each time.
TEST(TrafikIsik, StartsRedAndRunsTheTimelineOfTheCycle) {
    LightFixture<game::TrafikIsik> f(Lit::Red, kIn);
    playTimeline(f, {{0, Lit::Red, kIn},
                     {10 - kBefore, Lit::Red, kIn},
                     {10, Lit::Yellow, kIn},
                     {12 - kBefore, Lit::Yellow, kIn},
                     {12, Lit::Green, kOut},
                     {22 - kBefore, Lit::Green, kOut},
                     {22, Lit::Yellow, kOut},
                     {24 - kBefore, Lit::Yellow, kOut},
                     {24, Lit::Red, kIn},
                     {34 - kBefore, Lit::Red, kIn},
                     {34, Lit::Yellow, kIn},
                     {36, Lit::Green, kOut},
                     {46, Lit::Yellow, kOut},
                     {48, Lit::Red, kIn},
                     {24 * 10, Lit::Red, kIn},
                     {24 * 10 + 12, Lit::Green, kOut}});
}

// Half a cycle, 12 s, apart from the other light: green here while that one is red, and yellow at
// the same times. At 252 s, ten cycles and 12 s in, it must be red.
TEST(TrafikIsik2, StartsGreenAndRunsTheOppositePhase) {
    LightFixture<game::TrafikIsik2> f(Lit::Green, kOut);
    playTimeline(f, {{0, Lit::Green, kOut},
                     {10 - kBefore, Lit::Green, kOut},
                     {10, Lit::Yellow, kOut},
                     {12 - kBefore, Lit::Yellow, kOut},
                     {12, Lit::Red, kIn},
                     {22 - kBefore, Lit::Red, kIn},
                     {22, Lit::Yellow, kIn},
                     {24 - kBefore, Lit::Yellow, kIn},
                     {24, Lit::Green, kOut},
                     {34, Lit::Yellow, kOut},
                     {36, Lit::Red, kIn},
                     {46, Lit::Yellow, kIn},
                     {48, Lit::Green, kOut},
                     {24 * 10 + 12, Lit::Red, kIn}});
}

TEST(TrafficLights, FrozenGameTimeHoldsTheCycleWhereItIs) {
    LightFixture<game::TrafikIsik> red(Lit::Red, kIn);
    red.w.frames(60 * 11);  // yellow since 10 s
    red.w.engine.setTimeScale(0);
    // Frames go on running at time scale 0, so these 1800 frames would bring several changes if
    // the light counted frames or real time.
    red.w.frames(60 * 30);
    red.expectState(Lit::Yellow, kIn);
    red.w.engine.setTimeScale(1);
    // 660 frames ran before the freeze. These 59 make 719, one short of the 720 that are 12 s, so
    // the light must still be yellow.
    red.w.frames(60 * 1 - 1);
    red.expectState(Lit::Yellow, kIn);
    red.w.frames(1);  // 12 s of game time
    red.expectState(Lit::Green, kOut);
}

TEST(TrafficLights, FirstChangeComesTenSecondsAfterSetUpWhateverTheLampsShowed) {
    LightFixture<game::TrafikIsik2> f(Lit::Green, kOut);
    // Lit after set-up, so the 599 frames that follow also show that the light leaves the lamps
    // alone while it waits.
    for (auto& head : f.lamps)
        for (Object* lamp : head) lamp->setActive(true);
    f.w.frames(599);
    for (auto& head : f.lamps)
        for (Object* lamp : head) EXPECT_TRUE(lamp->activeSelf());
    f.w.frames(1);
    EXPECT_FALSE(f.light.green->activeSelf());
    EXPECT_FALSE(f.light.green2->activeSelf());
    EXPECT_TRUE(f.light.yellow->activeSelf());
    EXPECT_TRUE(f.light.red->activeSelf());  // left as the scene had it until its own turn
}

// Only one green lamp is assigned. To light it at 12 s the cycle must first get through the yellow
// change at 10 s with the other lamps and the zone unset.
TEST(TrafficLights, LightWithMissingLampsOrZoneStillCycles) {
    World w;
    Object& pole = w.object("Isik");
    auto& light = pole.add<game::TrafikIsik>();
    Object& green = w.object("Green");
    green.setActive(false);
    light.green = &green;
    w.engine.runPendingStarts();
    w.frames(60 * 12);
    EXPECT_TRUE(green.activeSelf());
}

// ---- Street lamps ----

struct LampFixture : testing::Test {
    World w;
    Object& lamp = w.object("SokakLambasi", {10, 0, 10});
    game::SokakLambasi& component = lamp.add<game::SokakLambasi>();
    Object& police = w.object("PoliceCar1", {10, 0, 8}, "Player");

    // Calls the handler directly, so the tests need no moving bodies and choose the exact frame of
    // each hit.
    void hitBy(Object& other) { component.onCollisionEnter(Contact{&other}); }
    bool gone() { return w.scene().find("SokakLambasi") == nullptr; }
};

TEST_F(LampFixture, IsRemovedTenSecondsAfterThePoliceCarFirstHitsIt) {
    // Half a second passes before the hit, so a wait counted from the start of the scene would end
    // too early and fail the check at 599 frames.
    w.frames(30);
    hitBy(police);
    w.frames(599);
    EXPECT_FALSE(gone());
    w.frames(1);
    EXPECT_TRUE(gone());
    EXPECT_TRUE(lamp.destroyed());
}

TEST_F(LampFixture, LaterHitsDoNotPostponeTheRemoval) {
    hitBy(police);
    w.seconds(4);
    hitBy(police);
    // 4 + 5.9 + 0.1 s makes ten seconds from the first hit. Had the second hit restarted the wait,
    // the lamp would stand until 14 s.
    w.seconds(5.9);
    hitBy(police);
    w.seconds(0.1);
    EXPECT_TRUE(gone());
    w.seconds(20);  // the later hits' waits ended with the lamp
    EXPECT_EQ(w.scene().scheduler().count(), 0u);
}

TEST_F(LampFixture, OtherBodiesNeverRemoveIt) {
    // The tag decides, and its case matters: "player" is in the list because it differs from the
    // police car's "Player" by one letter only.
    for (const char* tag : {"BotCar", "Human", "Oyuncu", "TutuklananCar", "Untagged", "player"}) {
        Object& other = w.object(std::string("Hit by ") + tag, {}, tag);
        hitBy(other);
    }
    // A contact may come without another object; it must be ignored, not followed.
    component.onCollisionEnter(Contact{nullptr});
    w.seconds(30);
    EXPECT_FALSE(gone());
}

TEST_F(LampFixture, FrozenGameTimeDoesNotCountTowardsTheRemoval) {
    hitBy(police);
    w.seconds(5);
    w.engine.setTimeScale(0);
    w.seconds(60);
    EXPECT_FALSE(gone());
    w.engine.setTimeScale(1);
    // 5 s before the freeze and 4.9 s after it leave a tenth of a second to go; the 60 frozen
    // seconds count for nothing.
    w.seconds(4.9);
    EXPECT_FALSE(gone());
    w.seconds(0.1);
    EXPECT_TRUE(gone());
}

}  // namespace
