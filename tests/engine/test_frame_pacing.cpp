/*
 * Checks the rule that decides when the next frame may start, given when the last was due, when it
 * finished and the cap. The times are made up, so nothing waits on a real clock. Feeding each
 * result back in as the next due time shows how the rule behaves over many frames.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/platform/FramePacing.h"

namespace {

using eng::FrameClock;
using eng::nextFrameStart;
using std::chrono::milliseconds;

const FrameClock::time_point kStart{std::chrono::seconds(100)};

TEST(FramePacing, WaitsOnlyWhenTheFrameIsAheadOfTheCap) {
    struct Case {
        const char* name;
        int cap;
        milliseconds finishedAfter;  // since the frame was due to start
        milliseconds expectedStart;
    };
    // A cap of 50 means a period of 20 ms: done after 5 the frame waits until 20, done after 35 it
    // does not wait.
    const Case cases[] = {
        {"uncapped", -1, milliseconds(2), milliseconds(2)},
        {"a cap of zero is no cap", 0, milliseconds(2), milliseconds(2)},
        {"early frame waits out its period", 50, milliseconds(5), milliseconds(20)},
        {"frame finishing on time starts the next at once", 50, milliseconds(20), milliseconds(20)},
        {"late frame starts the next at once", 50, milliseconds(35), milliseconds(35)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextFrameStart(kStart, kStart + c.finishedAfter, c.cap), kStart + c.expectedStart) << c.name;
}

TEST(FramePacing, QuickFramesRunAtTheCapWithoutDrift) {
    FrameClock::time_point due = kStart;
    // Periods are counted from the due time, not the finish, so the 3 ms of work add nothing: 600
    // frames at 60 a second take 10 s. Rounding the period down to 16 ms would give 9.6 s.
    for (int frame = 0; frame < 600; ++frame) due = nextFrameStart(due, due + milliseconds(3), 60);
    EXPECT_NEAR(std::chrono::duration<double>(due - kStart).count(), 10.0, 1e-6);
}

TEST(FramePacing, AStallIsNotMadeUpForByHurrying) {
    const FrameClock::time_point stalled = kStart + milliseconds(500);
    FrameClock::time_point due = nextFrameStart(kStart, stalled, 50);
    EXPECT_EQ(due, stalled);
    // The schedule restarts at the late finish, so the next start is at 520 ms; the periods missed
    // during the stall are dropped.
    due = nextFrameStart(due, due + milliseconds(1), 50);
    EXPECT_EQ(due, stalled + milliseconds(20));
}

}  // namespace
