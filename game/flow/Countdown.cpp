#include "game/flow/Countdown.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

void Countdown::bind(eng::Binder<Countdown>& b) {
    DEVRIYE_FIELD(b, loading).required();
    DEVRIYE_FIELD(b, minutes);
    DEVRIYE_FIELD(b, sec);
    DEVRIYE_FIELD(b, totalSeconds);
    DEVRIYE_FIELD(b, TOTAL_SECONDS);
}

void Countdown::onStart() {
    // A negative time would never reach zero and would divide the bar by nothing.
    if (minutes < 0 || sec < 0) {
        eng::Log::diagnostic(object().path() + ": Countdown time " + std::to_string(minutes) + ":" +
                             std::to_string(sec) + " is negative; counting from 0:00");
        minutes = std::max(minutes, 0);
        sec = std::max(sec, 0);
    }
    if (minutes >= 1) totalSeconds += minutes * 60;
    if (sec >= 1) totalSeconds += sec;
    TOTAL_SECONDS = totalSeconds;
    ticking_ = startRoutine(everySecond());
}

void Countdown::update() {
    if (ticking_ != 0 && sec == 0 && minutes == 0) {
        stopRoutine(ticking_);
        ticking_ = 0;
    }
}

eng::Routine Countdown::everySecond() {
    for (;;) {
        co_await eng::wait(1);
        if (sec > 0) --sec;
        if (sec == 0 && minutes != 0) {
            sec = 60;
            --minutes;
        }
        --totalSeconds;
        // A minute rolled over from :00 takes one step more than the bar has.
        const float share = TOTAL_SECONDS > 0 ? float(totalSeconds) / float(TOTAL_SECONDS) : 0.f;
        loading->fill = std::clamp(share, 0.f, 1.f);
    }
}

}  // namespace game
