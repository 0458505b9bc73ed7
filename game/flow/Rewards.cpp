#include "game/flow/Rewards.h"

#include <limits>

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "game/flow/Keys.h"
#include "game/flow/NumberFormat.h"

namespace game {

namespace {

struct Reward {
    std::int32_t coins;
    const char* shown;
};
constexpr std::array<Reward, 4> kRewards{{{5000, "5,000"}, {10000, "10,000"}, {15000, "15,000"}, {20000, "20,000"}}};

// A balance changed by hand near the limit stays at the limit rather than turning negative.
std::int32_t addCoins(std::int32_t balance, std::int32_t coins) {
    const std::int32_t room = std::numeric_limits<std::int32_t>::max() - coins;
    return balance > room ? std::numeric_limits<std::int32_t>::max() : balance + coins;
}

}  // namespace

void RewardsNew::bind(eng::Binder<RewardsNew>& b) {
    DEVRIYE_FIELD(b, coinScore);
    DEVRIYE_FIELD(b, coinText).required();
    DEVRIYE_FIELD(b, ses).required();
    DEVRIYE_FIELD(b, EarnedMenu).required();
    DEVRIYE_FIELD(b, goldText).required();
    DEVRIYE_FIELD(b, Day1Done).required();
    DEVRIYE_FIELD(b, Day2Locked).required();
    DEVRIYE_FIELD(b, Day2Done).required();
    DEVRIYE_FIELD(b, Day3Locked).required();
    DEVRIYE_FIELD(b, Day3Done).required();
    DEVRIYE_FIELD(b, Day4Locked).required();
    DEVRIYE_FIELD(b, Day4Done).required();
    DEVRIYE_HANDLER(b, Day1);
    DEVRIYE_HANDLER(b, Day2);
    DEVRIYE_HANDLER(b, Day3);
    DEVRIYE_HANDLER(b, Day4);
}

eng::Object* RewardsNew::done(int day) const {
    const std::array<eng::Object*, 4> marks{Day1Done, Day2Done, Day3Done, Day4Done};
    return marks[static_cast<std::size_t>(day - 1)];
}

eng::Object* RewardsNew::lock(int day) const {
    const std::array<eng::Object*, 4> locks{nullptr, Day2Locked, Day3Locked, Day4Locked};
    return locks[static_cast<std::size_t>(day - 1)];
}

void RewardsNew::onStart() {
    const eng::PrefStore& prefs = engine().prefs();
    // Each day on its own: a claimed day shows as claimed and opens the next, whatever came before.
    for (int day = 1; day <= 4; ++day) {
        if (keys::get(prefs, keys::kDay[static_cast<std::size_t>(day - 1)]) != 1) continue;
        done(day)->setActive(true);
        if (day < 4) lock(day + 1)->setActive(false);
    }
}

void RewardsNew::claim(int day) {
    // The lock and the done marker cover the day's button, and the handler refuses while either
    // is shown: however a press arrives, no day pays twice or before its turn.
    if (done(day)->activeSelf() || (lock(day) && lock(day)->activeSelf())) return;
    const Reward& reward = kRewards[static_cast<std::size_t>(day - 1)];
    ses->play();
    done(day)->setActive(true);
    goldText->text = reward.shown;
    EarnedMenu->setActive(true);
    eng::PrefStore& prefs = engine().prefs();
    keys::set(prefs, keys::kCoin, addCoins(keys::get(prefs, keys::kCoin), reward.coins));
    keys::set(prefs, keys::kDay[static_cast<std::size_t>(day - 1)], 1);
    coinScore = keys::get(prefs, keys::kCoin);
    coinText->text = formatAmount(coinScore);
}

}  // namespace game
