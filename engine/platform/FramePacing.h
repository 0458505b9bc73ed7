#pragma once
// Frame pacing for the game's frame-rate cap (DisplayRequest::targetFrameRate), apart from the
// window so it can be tested.
#include <chrono>

namespace eng {

using FrameClock = std::chrono::steady_clock;

// When the next frame may start, given when this one was due to start and the time now. A cap of
// zero or less (-1: as fast as the display allows) starts it at once; so does a late frame, which
// is not made up for by hurrying the ones after it.
FrameClock::time_point nextFrameStart(FrameClock::time_point due, FrameClock::time_point now, int targetFrameRate);

// The main thread's own CPU time: a software GL's worker threads are not ours to count.
double threadCpuSeconds();
// All threads' together.
double processCpuSeconds();

}  // namespace eng
