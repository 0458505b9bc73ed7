/*
 * Carries out the purchase flow for one category, with ownership, choice and coins kept in
 * PrefStore. A press goes to pick, which either saves the choice or stores the item as pending and
 * swaps the menus for the question; the answer then reaches buy through confirm, or decline. Scene
 * parts are read through pointers to fields at each call.
 */
#include "game/garage/ShopCategory.h"

#include "game/flow/NumberFormat.h"

namespace game {

// The gameplay scene's cars carry the categories without any of their panels or sounds.
void playSound(eng::SoundSource* sound) {
    if (sound) sound->play();
}

void setShown(eng::Object* object, bool shown) {
    if (object) object->setActive(shown);
}

bool ShopCategory::owns(const eng::PrefStore& prefs, int k) const {
    // The range check comes first because it guards the k - 1 index.
    return isItem(k) && keys::get(prefs, rules_.owned[k - 1]) != 0;
}

void ShopCategory::pick(eng::PrefStore& prefs, int k) {
    if (!isItem(k)) return;
    if (owns(prefs, k)) {
        keys::set(prefs, rules_.choice, k);
        return;
    }
    *parts_.pending = k;
    showMenus(false);
    setShown(*parts_.question, true);
}

// Needs a valid k, which confirm checks. A balance equal to the price is enough: 10000 coins buy a
// 10000 item and leave 0. When short, coins, ownership and choice stay untouched.
bool ShopCategory::buy(eng::PrefStore& prefs, int k) {
    const std::int32_t price = rules_.prices[static_cast<std::size_t>(k - 1)];
    const std::int32_t balance = keys::get(prefs, keys::kCoin);
    if (balance < price) {
        setShown(*wallet_.notEnough, true);
        playSound(*wallet_.notSound);
        setShown(*parts_.question, false);
        showMenus(true);
        return false;
    }
    keys::set(prefs, keys::kCoin, balance - price);
    keys::set(prefs, rules_.owned[k - 1], 1);
    setShown(parts_.locks[k - 1], false);
    showMenus(true);
    setShown(*parts_.question, false);
    keys::set(prefs, rules_.choice, k);
    playSound(*wallet_.cashSound);
    return true;
}

// With pending at 0, which is not an item, a later yes buys nothing. Choice 0 also replaces an
// owned item chosen earlier.
void ShopCategory::decline(eng::PrefStore& prefs) {
    *parts_.pending = 0;
    showMenus(true);
    setShown(*parts_.question, false);
    keys::set(prefs, rules_.choice, 0);
}

void ShopCategory::hideOwnedLocks(const eng::PrefStore& prefs) const {
    // Only 1 counts as bought here, though any non-zero flag lets the item be picked.
    for (int k = 1; k <= rules_.itemCount; ++k)
        if (keys::get(prefs, rules_.owned[k - 1]) == 1) setShown(parts_.locks[k - 1], false);
}

void ShopCategory::refreshCoins(const eng::PrefStore& prefs) const {
    *wallet_.coinScore = keys::get(prefs, keys::kCoin);
    if (eng::Label* label = *wallet_.coinText) label->text = formatAmount(*wallet_.coinScore);
}

void ShopCategory::showMenus(bool shown) const {
    for (eng::Object* const* menu : parts_.menus)
        if (menu) setShown(*menu, shown);
}

}  // namespace game
