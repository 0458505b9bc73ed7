#include "engine/platform/FramePacing.h"

namespace eng {

FrameClock::time_point nextFrameStart(FrameClock::time_point due, FrameClock::time_point now, int targetFrameRate) {
    if (targetFrameRate <= 0) return now;
    const auto period = std::chrono::duration_cast<FrameClock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    const FrameClock::time_point next = due + period;
    return next < now ? now : next;
}

}  // namespace eng
