/*
 * Works out when a capped frame may start and reads the thread and process CPU clocks.
 */
#include "engine/platform/FramePacing.h"

#include <ctime>

namespace eng {

FrameClock::time_point nextFrameStart(FrameClock::time_point due, FrameClock::time_point now, int targetFrameRate) {
    if (targetFrameRate <= 0) return now;
    const auto period = std::chrono::duration_cast<FrameClock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    // At a cap of 50 the period is 20 ms: a frame due at 100 ms gives 120, but if it is already
    // 130, the answer is 130.
    const FrameClock::time_point next = due + period;
    return next < now ? now : next;
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace eng
