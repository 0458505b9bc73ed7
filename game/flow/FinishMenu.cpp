/*
 * Suspends a routine for the delay, then stops time for the whole application.
 */
#include "game/flow/FinishMenu.h"

#include "engine/app/Engine.h"

namespace game {

namespace {
constexpr double kFreezeDelay = 4;
}  // namespace

eng::Routine FinishMenu::freezeLater() {
    co_await eng::wait(kFreezeDelay);
    engine().setTimeScale(0);
}

}  // namespace game
