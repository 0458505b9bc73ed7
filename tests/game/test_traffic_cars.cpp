// The route follower and the components that drive with it: traffic cars and pedestrians.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "game/traffic/HumanWaypoint.h"
#include "game/traffic/RouteFollower.h"
#include "game/traffic/Waypoints.h"
#include "tests/game/traffic_world.h"

namespace {

using eng::Contact;
using eng::Object;
using eng::Vec3;
using game::HumanWaypoint;
using game::Waypoints;
using traffic_test::World;

// World::frames is relied on to step by this same length: the car tests expect one w.frames(1) at
// speed 20 to cover 20 * kFrame.
constexpr float kFrame = 1.f / 60;

// Yaw in degrees, read from the forward vector. x goes first into atan2, so facing +Z gives 0 and
// facing +X gives 90; results run from -180 to 180, and any pitch is ignored because y is left
// out.
float yawOf(const Object& o) {
    const Vec3 f = o.forward();
    return std::atan2(f.x, f.z) * 180 / 3.14159265f;
}

// Puts one object per point into the world, named P0, P1 and so on, and returns pointers in
// driving order. The vector only borrows the objects, so it must not be used after the world is
// gone.
std::vector<Object*> route(World& w, const std::vector<Vec3>& points) {
    std::vector<Object*> r;
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::string name = "P";  // appended: GCC 12 at -O3 warns falsely (-Wrestrict) about "P" + std::to_string(i)
        name += std::to_string(i);
        r.push_back(&w.object(name, points[i]));
    }
    return r;
}

// ---- The speed rule ----

TEST(RouteFollowerSpeed, AcceleratesBelowTheTopSpeedAndSnapsToItAtOrAbove) {
    struct Case {
        float speed, maxSpeed, dt, expected;
    };
    const Case cases[] = {
        {0, 20, 0.5f, 1},        // from rest at 2 units/s²
        {19.5f, 20, 0.5f, 20.5f},  // the overshoot stands this frame
        {20.5f, 20, 0.5f, 20},   // and is cut back the next
        {20, 8, 0.5f, 8},        // a lowered top speed cuts in at once
        {5, 0, 0.5f, 0},         // a top speed of 0 stops dead
        {3, 20, 0, 3},           // no time, no change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " max " << c.maxSpeed << " dt " << c.dt);
        // The acceleration is 2 in every case, so half a second adds 1. The top speed is compared
        // before that step, not after: 19.5 is still below 20 and may become 20.5, while a speed
        // already at or above the top is replaced by it.
        EXPECT_FLOAT_EQ(game::approachTopSpeed(c.speed, c.maxSpeed, 2, c.dt), c.expected);
    }
}

// ---- Arrival, move and turn ----

TEST(RouteFollower, MovesInAStraightLineTowardsThePointHeightIncludedAndStopsOnIt) {
    World w;
    Object& mover = w.object("Car");
    const auto r = route(w, {{0, 3, 4}});  // 5 units away, up a slope
    int current = 0;

    // After the index come speed, arrival radius, turn rate and frame time. Two units of the five
    // to the point are driven here, so the car ends at two fifths of (0, 3, 4), which is (0, 1.2,
    // 1.6).
    game::followRoute(mover, r, current, 2, 1.5f, 3, 1);
    EXPECT_NEAR(glm::distance(mover.position(), Vec3(0, 1.2f, 1.6f)), 0, 1e-5f);

    game::followRoute(mover, r, current, 100, 0.1f, 3, 1);  // far more than the distance left
    // Compared exactly: the step has to be capped at the point itself, and a result that is merely
    // close would leave the car creeping or jittering around it.
    EXPECT_EQ(mover.position(), Vec3(0, 3, 4));
}

TEST(RouteFollower, PassesAtMostOnePointPerFrameAndWrapsAfterTheLast) {
    World w;
    Object& mover = w.object("Car");
    // All three points lie inside the arrival radius of the start.
    const auto r = route(w, {{0, 0, 0.5f}, {0, 0, 1}, {0, 0, 1.2f}});
    int current = 0;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // Speed 0 keeps the car at the origin, so the index is the only thing that can change.
        // Each call moves it on by one although every point is already within 1.5, and from 2 it
        // goes back to 0.
        game::followRoute(mover, r, current, 0, 1.5f, 3, kFrame);
        seen.push_back(current);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

TEST(RouteFollower, ArrivalMeasuresTheStraightLineDistanceIncludingHeight) {
    World w;
    Object& mover = w.object("Car");
    const auto r = route(w, {{0, 2, 0}, {0, 0, 50}});  // right overhead, 2 units up
    int current = 0;
    // The horizontal distance is 0, so a test that ignored height would count this as an arrival.
    // With height the distance is 2: outside a radius of 1.5, inside the 2.5 used next.
    game::followRoute(mover, r, current, 0, 1.5f, 3, kFrame);
    EXPECT_EQ(current, 0);
    game::followRoute(mover, r, current, 0, 2.5f, 3, kFrame);
    EXPECT_EQ(current, 1);
}

TEST(RouteFollower, TurnsByTheRateTimesFrameTimeAndSnapsWhenThatReachesOne) {
    struct Case {
        float turnRate, dt, expectedYaw;
    };
    // The point is 90 degrees to the right.
    const Case cases[] = {
        {3, 1.f / 3, 90},   // fraction exactly 1
        {3, 0.5f, 90},      // clamped to 1
        {3, 0, 0},          // no time, no turn
        {0, 1, 0},          // a car that never turns
        {1.5f, 1.f / 3, 45}, // half way, which nlerp puts at half the angle here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.turnRate << " dt " << c.dt);
        World w;
        Object& mover = w.object("Car");
        const auto r = route(w, {{100, 7, 0}});  // height does not tilt the nose
        int current = 0;
        // The share of the turn made in one call is rate times frame time, at most 1: 1.5 * 1/3
        // gives 0.5, and 3 * 0.5 is cut from 1.5 to 1. Speed 0 keeps the direction to the point at
        // exactly 90 degrees.
        game::followRoute(mover, r, current, 0, 1.5f, c.turnRate, c.dt);
        EXPECT_NEAR(yawOf(mover), c.expectedYaw, 1e-3f);
        EXPECT_NEAR(mover.up().y, 1, 1e-6f);
    }
}

TEST(RouteFollower, TurnsTheShorterWayRoundWhicheverSignTheRotationsCarry) {
    // These two headings are 20 degrees apart through 180 but 340 degrees apart through 0, so the
    // middle of the blend shows which way round it went.
    const eng::Quat from = eng::quatFromEuler({0, 170, 0});
    const eng::Quat to = eng::quatFromEuler({0, -170, 0});
    // A quaternion and its negative are the same rotation, but blending the raw numbers of two
    // with opposite signs goes the long way. nlerp has to give the same heading for both.
    for (const eng::Quat& target : {to, -to}) {
        const Vec3 f = game::nlerp(from, target, 0.5f) * eng::kForward;
        // Straight back can come out of atan2 as 180 or as -180 depending on rounding, hence the
        // absolute value.
        EXPECT_NEAR(std::fabs(std::atan2(f.x, f.z)) * 180 / 3.14159265f, 180, 1e-3f);
    }
}

TEST(RouteFollower, OnePointRouteDrivesOntoItAndStaysWithItsHeading) {
    World w;
    Object& mover = w.object("Car");
    const auto r = route(w, {{3, 0, 3}});
    int current = 0;
    // The way is about 4.24 units, some 51 frames at speed 5; the limit of 120 only keeps a
    // failure from looping for ever. Coming within 1.5 passes the point, but on a route of one the
    // next point is the same one, so the car drives on until it stands on it.
    for (int i = 0; i < 120 && mover.position() != Vec3(3, 0, 3); ++i)
        game::followRoute(mover, r, current, 5, 1.5f, 3, kFrame);
    ASSERT_EQ(mover.position(), Vec3(3, 0, 3));
    const float arrivedYaw = yawOf(mover);
    // The point lies at 45 degrees. Each frame closes a twentieth of the remaining angle (3 / 60),
    // so after about 51 frames only a few degrees are missing.
    EXPECT_GT(arrivedYaw, 30);
    // Standing on its target, the car has a direction of zero length. The follower must then leave
    // the rotation alone, because no heading can be derived from it.
    for (int i = 0; i < 120; ++i) game::followRoute(mover, r, current, 5, 1.5f, 3, kFrame);
    EXPECT_EQ(mover.position(), Vec3(3, 0, 3));
    EXPECT_EQ(current, 0);
    EXPECT_FLOAT_EQ(yawOf(mover), arrivedYaw);  // not swung round to the world's forward
}

TEST(RouteFollower, EmptyRouteOrMissingPointLeavesTheObjectAlone) {
    World w;
    Object& mover = w.object("Car", {1, 2, 3});
    int current = 0;
    game::followRoute(mover, {}, current, 10, 1.5f, 3, kFrame);
    // A null entry must be skipped before anything is read from it, and neither position nor
    // rotation may change.
    game::followRoute(mover, {nullptr}, current, 10, 1.5f, 3, kFrame);
    EXPECT_EQ(mover.position(), Vec3(1, 2, 3));
    EXPECT_EQ(mover.rotation(), eng::Quat(1, 0, 0, 0));
}

TEST(RouteFollower, IndexOutOfRangeStartsAgainFromTheFirstPoint) {
    World w;
    Object& mover = w.object("Car");
    const auto r = route(w, {{0, 0, 10}, {10, 0, 10}});
    // One past the end, far past the end, and negative. The first point is 10 units off, outside
    // the radius of 1.5, so the index cannot advance in the same call and hide the reset to 0.
    for (int bad : {2, 7, -1}) {
        int current = bad;
        game::followRoute(mover, r, current, 0, 1.5f, 3, kFrame);
        EXPECT_EQ(current, 0) << bad;
    }
}

TEST(RouteFollower, WorksInWorldSpaceUnderAMovedAndTurnedParent) {
    World w;
    Object& group = w.object("Group", {50, 0, -20});
    group.setEulerAngles({0, 90, 0});
    Object& mover = w.object("Car", {50, 0, -20}, "Untagged", &group);
    Object& point = w.object("P", {50, 0, -10});
    const std::vector<Object*> r{&point};
    int current = 0;
    // Four units along world Z lead from (50, 0, -20) to (50, 0, -16). A step applied in the
    // parent's axes would be turned by the group's 90 degrees and run along X instead.
    game::followRoute(mover, r, current, 4, 0.1f, 3, 1);
    EXPECT_NEAR(glm::distance(mover.position(), Vec3(50, 0, -16)), 0, 1e-4f);
    EXPECT_NEAR(yawOf(mover), 0, 1e-3f);
}

TEST(RouteFollower, FollowsAParentOrAPointThatMovesOnTheWay) {
    World w;
    Object& group = w.object("Group");
    Object& mover = w.object("Car", {}, "Untagged", &group);
    Object& point = w.object("P", {0, 0, 10});
    const std::vector<Object*> r{&point};
    int current = 0;
    game::followRoute(mover, r, current, 1, 0.1f, 3, 1);
    EXPECT_NEAR(glm::distance(mover.position(), Vec3(0, 0, 1)), 0, 1e-4f);

    group.setPosition({5, 0, 0});  // carries the car to (5, 0, 1)
    game::followRoute(mover, r, current, 1, 0.1f, 3, 1);
    // From (5, 0, 1) the way to (0, 0, 10) is (-5, 0, 9). The car must start from where its parent
    // has carried it, not from the place it reached in the last step.
    EXPECT_NEAR(glm::distance(mover.position(), Vec3(5, 0, 1) + glm::normalize(Vec3(-5, 0, 9))), 0, 1e-4f);

    point.setPosition({-20, 0, 1});
    const Vec3 before = mover.position();
    // The target's position has to be read afresh as well: the expected step of one unit points at
    // the place the point has just been moved to.
    game::followRoute(mover, r, current, 1, 0.1f, 3, 1);
    EXPECT_NEAR(glm::distance(mover.position(), before + glm::normalize(Vec3(-20, 0, 1) - before)), 0, 1e-4f);
}

TEST(RouteFollower, YawTowardsMatchesTheEnginesLookRotation) {
    for (const Vec3& d : {Vec3(0, 0, 1), Vec3(0, 0, -3), Vec3(2, 0, 0), Vec3(-1, 0, 1), Vec3(0.3f, 0, -5),
                         Vec3(-1e-4f, 0, -1)}) {
        SCOPED_TRACE(testing::Message() << d.x << " " << d.z);
        const eng::Quat q = game::yawTowards(d);
        EXPECT_NEAR(glm::length(q * eng::kForward - glm::normalize(d)), 0, 1e-4f);
        // The sign of the dot product is ignored because q and -q turn things alike; an absolute
        // value of 1 means the same rotation.
        EXPECT_NEAR(std::fabs(glm::dot(q, eng::lookRotation(d))), 1, 1e-5f);
    }
    // A zero direction cannot be normalized. The answer must be the identity rotation, not one
    // full of NaNs.
    EXPECT_EQ(game::yawTowards(Vec3(0)), eng::Quat(1, 0, 0, 0));
}

// ---- What the follower remembers between steps ----

// A follower that keeps its memory and one that starts afresh every step, side by side on one route
// through the same disturbances: remembering saves work and changes nothing that shows.
TEST(RouteFollowerMemory, StepsLikeAFollowerThatRemembersNothing) {
    using Disturb = std::function<void(int step, Object& group, const std::vector<Object*>& points, Object& kept,
                                       Object& fresh)>;
    // One run of the comparison: speed gives the speed for each step, and disturb changes the
    // scene just before that step is taken.
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        float arrivalRadius;
        std::function<float(int step)> speed;
        Disturb disturb;
    };
    const std::vector<Vec3> block{{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
    const auto steady = [](float s) { return [s](int) { return s; }; };
    const Disturb nothing = [](int, Object&, const std::vector<Object*>&, Object&, Object&) {};
    // The cases aim at what could make remembered values stale: a parent that moves or turns, a
    // point that is moved, a car turned from outside, a standstill. The pedestrian's route also
    // has two points 0.05 apart, closer than its arrival radius of 0.1.
    const Case cases[] = {
        {"car round a block", block, 1.5f, steady(10), nothing},
        {"pedestrian over slopes and steps", {{3, 0.5f, 4}, {3, 1, 9}, {-2, 0, 9}, {-2, 0, 8.95f}, {0, 0, 0}}, 0.1f,
         steady(1.4f), nothing},
        {"car held at a light, then let go", block, 1.5f, [](int step) { return step >= 100 && step < 220 ? 0.f : 12.f; },
         nothing},
        {"car whose group drives off, then turns", block, 1.5f, steady(10),
         [](int step, Object& group, const std::vector<Object*>&, Object&, Object&) {
             if (step % 50 == 0) group.setPosition(group.position() + Vec3(1, 0, 0));
             if (step == 300) group.setEulerAngles({0, 20, 0});
         }},
        {"car whose next point is moved", block, 1.5f, steady(10),
         [](int step, Object&, const std::vector<Object*>& points, Object&, Object&) {
             if (step == 150) points[1]->setPosition({30, 0, 60});
         }},
        {"car turned by hand while it stands", block, 1.5f, [](int step) { return step >= 120 && step < 200 ? 0.f : 10.f; },
         [](int step, Object&, const std::vector<Object*>&, Object& kept, Object& fresh) {
             if (step != 150) return;
             // Both followers get the same turn, and at step 150, while the speed is 0. Any
             // difference afterwards can only come from the memory.
             kept.setEulerAngles({0, 70, 0});
             fresh.setEulerAngles({0, 70, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Object& group = w.object("Group");
        Object& kept = w.object("Kept", {0, 0, -5}, "Untagged", &group);
        Object& fresh = w.object("Fresh", {0, 0, -5}, "Untagged", &group);
        const auto points = route(w, c.points);
        // The memory belongs to one follower on one route, so each case starts with a new one.
        game::FollowerMemory memory;
        int keptCurrent = 0, freshCurrent = 0;
        // 900 frames are 15 seconds. At speed 10 that is about 150 units, enough to take the car
        // from z = -5 past three corners of the block.
        for (int step = 0; step < 900; ++step) {
            c.disturb(step, group, points, kept, fresh);
            game::followRoute(kept, points, keptCurrent, c.speed(step), c.arrivalRadius, 3, kFrame, memory);
            game::followRoute(fresh, points, freshCurrent, c.speed(step), c.arrivalRadius, 3, kFrame);
            ASSERT_EQ(keptCurrent, freshCurrent) << "step " << step;
            // Positions must match to the last bit; even a tiny difference would add up over the
            // steps. Only the facing below is given some slack.
            ASSERT_EQ(kept.position(), fresh.position()) << "step " << step;
            // Within what the facing test itself lets pass: a ten-thousandth of a radian.
            ASSERT_LT(glm::distance(kept.forward(), fresh.forward()), 1e-4f) << "step " << step;
            ASSERT_NEAR(kept.up().y, 1, 1e-6f) << "step " << step;
        }
    }
}

// ---- Traffic cars ----

struct CarFixture : testing::Test {
    // Declared first because the members after it are initialized from it, in the order they are
    // written.
    World w;
    Object& car = w.object("BotCar1", {0, 0, 0}, "TutuklananCar");
    Waypoints& drive = car.add<Waypoints>();
    Object& player = w.object("Police", {0, 0, -5}, "Player");
    Object& officer = w.object("Officer", {0, 0, -5}, "Oyuncu");
    Object& otherCar = w.object("Other", {0, 0, 5}, "BotCar");
    eng::SoundClip hornClip{"horn", 100, std::vector<std::int16_t>(100)};  // one second
    eng::SoundSource* horn = nullptr;

    CarFixture() {
        // The point is so far ahead that no test arrives at it, and it lies straight along +Z, so
        // position().z is simply the distance driven.
        drive.waypoints = route(w, {{0, 0, 1000}});
        horn = &car.add<eng::SoundSource>();
        horn->clip = &hornClip;
        drive.horn = horn;
    }
    // Setting both at once skips the acceleration: a speed equal to the top speed stays where it
    // is.
    void cruiseAt(float speed) {
        drive.maxSpeed = speed;
        drive.speed = speed;
    }
};

TEST_F(CarFixture, HoldTakesEffectTheNextFrameAndBrakesFrom20ToRestIn08Seconds) {
    cruiseAt(20);
    w.frames(10);
    // Contacts are reported by calling the handlers directly, with no physics involved. One call
    // is enough: the hold lasts until an exit is reported.
    drive.onTriggerStay(Contact{&otherCar});
    const float z0 = car.position().z;
    w.frames(1);  // the request reaches the speed step only on the following frame
    EXPECT_FLOAT_EQ(drive.speed, 20);
    EXPECT_NEAR(car.position().z - z0, 20 * kFrame, 1e-4f);
    EXPECT_TRUE(drive.hiz);

    // Braking takes 25 units/s from the speed every second. The first frame still ran at 20, so 47
    // braking frames leave 20 - 47 * 25 / 60 = 0.417, just one frame's worth; the 48th brings it
    // to about 0.
    w.frames(47);  // 0.78 s of braking
    EXPECT_NEAR(drive.speed, 25 * kFrame, 1e-3f);
    w.frames(1);  // 0.8 s
    EXPECT_NEAR(drive.speed, 0, 1e-3f);
    // Rounding may leave a trace of speed after the 48th frame. One more has to end at exactly 0,
    // neither creeping on nor going negative.
    w.frames(1);
    EXPECT_EQ(drive.speed, 0);
    const Vec3 rest = car.position();
    w.frames(30);
    EXPECT_EQ(car.position(), rest);
}

TEST_F(CarFixture, MovesAgainOneFrameAfterTheLastHoldingContactEnds) {
    drive.onTriggerStay(Contact{&otherCar});
    w.frames(60);
    ASSERT_EQ(drive.speed, 0);
    const Vec3 held = car.position();

    drive.onTriggerExit(Contact{&otherCar});
    w.frames(1);
    // A release is as late as a hold: the frame right after the exit still runs as held, and the
    // one after that gains the first 2 / 60 of speed.
    EXPECT_EQ(car.position(), held);
    EXPECT_FALSE(drive.tekerYeni);
    w.frames(1);
    EXPECT_GT(car.position().z, held.z);
    EXPECT_NEAR(drive.speed, 2 * kFrame, 1e-5f);
}

TEST_F(CarFixture, EndOfOneContactReleasesUntilAnotherContactReportsAgain) {
    Object& zone = w.object("Zone", {0, 0, 3}, "TrafikDur");
    drive.onTriggerStay(Contact{&otherCar});
    drive.onTriggerStay(Contact{&zone});
    drive.onTriggerExit(Contact{&otherCar});
    // The hold is a flag, not a count of contacts. The exit of one body clears it although the
    // zone is still touching, and the zone's next stay report sets it again.
    EXPECT_FALSE(drive.hizEvet);
    drive.onTriggerStay(Contact{&zone});
    EXPECT_TRUE(drive.hizEvet);
}

TEST_F(CarFixture, OnlyTheFiveHoldingTagsHoldWhileAContactLastsAndReleaseWhenItEnds) {
    struct Case {
        const char* tag;
        bool holds;
    };
    const Case cases[] = {{"BotCar", true},         {"Oyuncu", true},  {"Player", true},   {"Human", true},
                          {"TrafikDur", true},      {"Untagged", false}, {"TutuklananCar", false},
                          {"Bina", false},          {"botcar", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Object& other = w.object("Body", {}, c.tag);
        drive.hizEvet = drive.tekerYeni = false;
        drive.onTriggerStay(Contact{&other});
        EXPECT_EQ(drive.hizEvet, c.holds);
        EXPECT_EQ(drive.tekerYeni, c.holds);
        // Both flags start set here, so a body without a holding tag must be seen to leave them
        // set when its contact ends. That is why the expected value is the opposite of holds.
        drive.hizEvet = drive.tekerYeni = true;
        drive.onTriggerExit(Contact{&other});
        EXPECT_EQ(drive.hizEvet, !c.holds);
        EXPECT_EQ(drive.tekerYeni, !c.holds);
    }
    // A contact may carry no object, and each of the three handlers has to cope with that.
    drive.onTriggerStay(Contact{nullptr});
    drive.onTriggerExit(Contact{nullptr});
    drive.onTriggerEnter(Contact{nullptr});
}

TEST_F(CarFixture, BeginningOnlyHoldsForThePoliceCarAndTheOfficer) {
    struct Case {
        const char* tag;
        bool holds;
    };
    // The last three tags hold through the stay report but not through the enter report, so a car
    // meeting them is held only once a stay arrives.
    const Case cases[] = {{"Player", true}, {"Oyuncu", true}, {"BotCar", false}, {"Human", false}, {"TrafikDur", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Object& other = w.object("Body", {}, c.tag);
        drive.hizEvet = drive.tekerYeni = false;
        drive.onTriggerEnter(Contact{&other});
        EXPECT_EQ(drive.hizEvet, c.holds);
        EXPECT_EQ(drive.tekerYeni, c.holds);
    }
}

TEST_F(CarFixture, HornSoundsOnAboutHalfOfTheBeginningsWithThePoliceOnly) {
    int rolls = 0, sounded = 0;
    for (int i = 0; i < 2000; ++i) {
        // Silenced before each roll, so that isPlaying tells about this contact and not about an
        // earlier one.
        horn->stop();
        Object& who = i % 2 ? player : officer;
        drive.onTriggerEnter(Contact{&who});
        ++rolls;
        // sayi keeps the last roll, which is 0 or 1; 0 sounds the horn.
        EXPECT_EQ(horn->isPlaying(), drive.sayi == 0);
        ASSERT_TRUE(drive.sayi == 0 || drive.sayi == 1);
        if (horn->isPlaying()) ++sounded;
    }
    // With 2000 even rolls the expected count is 1000 and its standard deviation about 22. The
    // limits of 900 and 1100 are more than four of those away, so chance alone will hardly ever
    // fail the test.
    EXPECT_GT(sounded, rolls * 45 / 100);
    EXPECT_LT(sounded, rolls * 55 / 100);

    // Never while a contact lasts or when it ends, nor for other bodies.
    for (int i = 0; i < 50; ++i) {
        horn->stop();
        drive.onTriggerStay(Contact{&player});
        drive.onTriggerExit(Contact{&player});
        drive.onTriggerEnter(Contact{&otherCar});
        EXPECT_FALSE(horn->isPlaying());
    }
}

TEST_F(CarFixture, CarAlreadyHeldByAnotherCarStillSoundsItsHorn) {
    drive.onTriggerStay(Contact{&otherCar});
    w.frames(60);
    bool sounded = false;
    // Each enter sounds the horn with a chance of one half, so 40 silent tries in a row are about
    // a one in 10^12 event.
    for (int i = 0; i < 40 && !sounded; ++i) {
        drive.onTriggerEnter(Contact{&player});
        sounded = horn->isPlaying();
    }
    EXPECT_TRUE(sounded);
}

TEST_F(CarFixture, StoppedCarDoesNotMoveWhateverItsContactsUntilReleased) {
    cruiseAt(20);
    w.frames(30);
    drive.ArabayiDurdur();
    drive.TekeriDurdur();
    EXPECT_TRUE(drive.tekerYeni);
    // Taken before another frame runs: the car is doing 20 here, and the stop must allow no
    // braking distance.
    const Vec3 stopped = car.position();
    for (int i = 0; i < 300; ++i) {
        // Enter, stay and exit take turns every 40 frames. The exit matters most, since it clears
        // the contact hold and would set the car going if the stop were only another such hold.
        if (i % 40 == 0) drive.onTriggerEnter(Contact{&player});
        if (i % 40 == 10) drive.onTriggerStay(Contact{&otherCar});
        if (i % 40 == 20) drive.onTriggerExit(Contact{&otherCar});
        w.frames(1);
        ASSERT_EQ(car.position(), stopped) << "frame " << i;
    }
    EXPECT_EQ(drive.speed, 0);
}

TEST_F(CarFixture, ReleasedCarAcceleratesAgainButNeverSettlesAbove8) {
    cruiseAt(20);
    w.frames(30);
    drive.ArabayiDurdur();
    w.frames(60);
    drive.ArabaHareketEt();
    drive.TekeriHareketEt();
    EXPECT_FALSE(drive.tekerYeni);
    w.frames(1);
    EXPECT_NEAR(drive.speed, 2 * kFrame, 1e-5f);
    float fastest = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        w.frames(1);
        fastest = std::max(fastest, drive.speed);
    }
    // The speed may pass the top by less than one frame's gain: from just under 8 it can reach 8 +
    // 2 / 60 and is cut back on the next frame. Reaching 8 from rest takes 4 of the 20 seconds.
    EXPECT_LE(fastest, 8 + 2 * kFrame);
    EXPECT_EQ(drive.speed, 8);
    // The release itself sets this top speed; the 20 from before the stop does not come back.
    EXPECT_EQ(drive.maxSpeed, 8);
}

TEST_F(CarFixture, ReleaseWithoutAStopCutsAFasterCarTo8AtOnce) {
    cruiseAt(20);
    drive.ArabaHareketEt();
    w.frames(1);
    // The car goes from 20 to 8 in a single frame by the top speed rule, not by braking at 25
    // units/s².
    EXPECT_EQ(drive.speed, 8);
}

TEST_F(CarFixture, HeldCarKeepsItsHoldWhenStoppedAndReleased) {
    drive.onTriggerStay(Contact{&otherCar});
    w.frames(5);
    drive.ArabayiDurdur();
    // Stop and release act on the top speed and must leave the contact hold alone, or the car
    // would drive into the one ahead.
    drive.ArabaHareketEt();
    w.frames(30);
    EXPECT_EQ(drive.speed, 0);  // still held by the car in front
    drive.onTriggerExit(Contact{&otherCar});
    w.frames(30);
    EXPECT_GT(drive.speed, 0);
}

TEST_F(CarFixture, WheelsHeldFlagDoesNotChangeTheMotion) {
    drive.TekeriDurdur();
    w.frames(30);
    // 30 frames at 2 / 60 each make 1, the same as with the flag clear. Unlike hizEvet, tekerYeni
    // has no say in the speed.
    EXPECT_NEAR(drive.speed, 1, 1e-4f);
    EXPECT_GT(car.position().z, 0);
}

TEST_F(CarFixture, CarWithoutARouteBuildsSpeedButStaysPut) {
    drive.waypoints.clear();
    w.frames(60);
    EXPECT_EQ(car.position(), Vec3(0));
}

TEST_F(CarFixture, FrozenGameTimeStopsTheCarWhereItIs) {
    w.frames(60);
    const Vec3 at = car.position();
    // After 60 frames the car is doing about 2 units/s, so any time still leaking through would
    // show up as movement.
    w.engine.setTimeScale(0);
    w.frames(60);
    EXPECT_EQ(car.position(), at);
}

// ---- Pedestrians ----

TEST(HumanWaypoint, ReachesEveryPointWithoutOvershootOrPause) {
    World w;
    Object& walker = w.object("Walker");
    HumanWaypoint& walk = walker.add<HumanWaypoint>();
    const std::vector<Vec3> corners{{0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {0, 0, 0}};
    walk.waypoints = route(w, corners);
    walk.maxSpeed = 7;  // 7/60 a frame: lands on a corner now and then, never exactly between

    std::vector<int> order{walk.current};
    Vec3 last = walker.position();
    for (int i = 0; i < 60 * 20; ++i) {
        w.frames(1);
        if (walk.current != order.back()) {
            // The point just left was reached exactly, with no step past it.
            order.push_back(walk.current);
        }
        // Holds from the first frame, which already gains speed, and also on the frame after
        // landing exactly on a corner. The index must have moved on by then, or the walker would
        // have no distance left to cover and would stand for a frame.
        ASSERT_GT(glm::distance(walker.position(), last), 0) << "paused at frame " << i;
        // Never outside the square the route draws.
        ASSERT_TRUE(walker.position().x > -1e-4f && walker.position().x < 4 + 1e-4f);
        ASSERT_TRUE(walker.position().z > -1e-4f && walker.position().z < 4 + 1e-4f);
        last = walker.position();
    }
    // About 3.5 seconds of acceleration and 16.5 at full speed cover some 128 units, roughly 31
    // sides of length 4, so twelve changes leave plenty of room.
    ASSERT_GT(order.size(), 12u);
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 4);
}

TEST(HumanWaypoint, ReachesItsTopSpeedAfterHalfOfItInSeconds) {
    World w;
    Object& walker = w.object("Walker");
    HumanWaypoint& walk = walker.add<HumanWaypoint>();
    walk.waypoints = route(w, {{0, 0, 1000}});
    walk.maxSpeed = 1.5f;
    // At 2 units/s² the top speed of 1.5 needs 0.75 s, which is 45 frames. 44 frames give 1.467;
    // the check after 46 leaves room for rounding at the 45th, and one more frame removes any
    // overshoot.
    w.frames(44);  // 0.733 s
    EXPECT_LT(walk.speed, 1.5f);
    w.frames(2);
    EXPECT_GE(walk.speed, 1.5f);
    w.frames(1);
    EXPECT_EQ(walk.speed, 1.5f);
}

TEST(HumanWaypoint, OnePointRouteWalksOntoItAndStays) {
    World w;
    Object& walker = w.object("Walker", {0, 0.15f, 0});
    HumanWaypoint& walk = walker.add<HumanWaypoint>();
    walk.waypoints = route(w, {{0, 0.15f, 2}});
    walk.maxSpeed = 1.4f;
    // The 2 units take under two seconds, so for more than three the walker must stand still on
    // the point without drifting or stepping past it.
    w.seconds(5);
    EXPECT_EQ(walker.position(), Vec3(0, 0.15f, 2));
    EXPECT_EQ(walk.current, 0);
}

}  // namespace
