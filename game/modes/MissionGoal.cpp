/*
 * Counts a mission's finished suspects and gates, shows the count on the HUD and reports the win.
 * A gate switches its own object off when the player enters its trigger, and the goal's done()
 * reads that state back, so the two need no direct call. Once everything is done, update() waits
 * kWinDelay and then calls LevelBasarili().
 */
#include "game/modes/MissionGoal.h"

#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/Tags.h"
#include "game/flow/Texts.h"

namespace game {

namespace {

// Longer than a busted scene, so the last catch is seen before the next mission loads.
constexpr float kWinDelay = 2.5f;

}  // namespace

void GorevKapisi::bind(eng::Binder<GorevKapisi>&) {}

void GorevKapisi::onTriggerEnter(const eng::Contact& contact) {
    if (contact.other && contact.other->compareTag(tags::kPlayer)) object().setActive(false);
}

void GorevHedef::bind(eng::Binder<GorevHedef>& b) {
    DEVRIYE_FIELD(b, suspects);
    DEVRIYE_FIELD(b, gates);
    DEVRIYE_FIELD(b, counter).required();
    DEVRIYE_FIELD(b, levels).required();
}

// Recounted from the objects' own state on each call; null entries are skipped.
int GorevHedef::done() const {
    int n = 0;
    for (const SucluCar* s : suspects) n += s && s->tekerYeni ? 1 : 0;
    for (const eng::Object* g : gates) n += g && !g->activeSelf() ? 1 : 0;
    return n;
}

void GorevHedef::showCount() {
    std::string text = word_;
    text += " ";
    text += std::to_string(shown_);
    text += "/";
    text += std::to_string(target());
    counter->text = text;
}

void GorevHedef::onStart() {
    word_ = suspects.empty() ? builtText(engine(), "mission.gates", "GATES")
                             : builtText(engine(), "mission.caught", "CAUGHT");
    shown_ = done();
    showCount();
}

void GorevHedef::update() {
    const int count = done();
    if (count != shown_) {
        shown_ = count;
        showCount();
    }
    if (won_ || target() == 0 || count < target()) return;
    sinceDone_ += engine().time().deltaTime();
    if (sinceDone_ < kWinDelay) return;
    // Set before the call, so later frames return early and the win is paid once.
    won_ = true;
    levels->LevelBasarili();
}

}  // namespace game
