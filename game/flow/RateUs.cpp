#include "game/flow/RateUs.h"

#include "engine/app/Engine.h"
#include "game/Tags.h"
#include "game/flow/Keys.h"

namespace game {

namespace {
constexpr int kPromptCycle = 25;  // collisions from one prompt to the next
}  // namespace

void RateUs::bind(eng::Binder<RateUs>& b) {
    DEVRIYE_FIELD(b, car).required();
    DEVRIYE_FIELD(b, rate).required();
}

void RateUs::onCollisionEnter(const eng::Contact& contact) {
    eng::PrefStore& prefs = engine().prefs();
    const int count = keys::get(prefs, keys::kRateUs) + 1;
    keys::set(prefs, keys::kRateUs, count);
    if (count == 1) {
        // Bumping into the officer on foot is no moment to ask; that prompt is skipped.
        if (contact.other->compareTag(tags::kOyuncu)) return;
        rate->setActive(true);
        car->setKinematic(true);
    } else if (count == kPromptCycle) {
        keys::set(prefs, keys::kRateUs, 0);
    }
}

}  // namespace game
