#pragma once
// The buying steps every shop category shares: a pressed item is chosen when owned and asked
// about when not, the answer pays or falls back to the default look, and bought items lose
// their lock. What a category shows on the car, and its sounds, stay with its component.
#include <array>
#include <cstdint>

#include "engine/audio/SoundSource.h"
#include "engine/core/Object.h"
#include "engine/save/PrefStore.h"
#include "engine/ui/Widgets.h"
#include "game/flow/Keys.h"

namespace game {

inline constexpr int kMaxShopItems = 13;

// The fixed part of a category: its keys and prices, item k at index k - 1.
struct ShopRules {
    int itemCount;
    const keys::IntKey* owned;
    keys::IntKey choice;
    std::array<std::int32_t, kMaxShopItems> prices;
};

// Where a component keeps the scene parts of one category. The component's fields are filled
// by the scene after construction, so these point at the fields, not at their values.
struct ShopParts {
    std::array<eng::Object* const*, 2> menus;  // hidden while asking; the second may be null
    eng::Object* const* question;
    eng::Object* const* locks;  // itemCount of them
    int* pending;
};

// The coin label, the not-enough panel and the purchase sounds, shared by a component's categories.
struct ShopWallet {
    int* coinScore;
    eng::Label* const* coinText;
    eng::Object* const* notEnough;
    eng::SoundSource* const* notSound;
    eng::SoundSource* const* cashSound;
};

void playSound(eng::SoundSource* sound);
void setShown(eng::Object* object, bool shown);

class ShopCategory {
public:
    ShopCategory(const ShopRules& rules, ShopParts parts, ShopWallet wallet)
        : rules_(rules), parts_(parts), wallet_(wallet) {}

    const ShopRules& rules() const { return rules_; }
    bool isItem(int k) const { return k >= 1 && k <= rules_.itemCount; }
    bool owns(const eng::PrefStore& prefs, int k) const;

    // An item button after its preview: an owned item becomes the choice, another is asked about.
    void pick(eng::PrefStore& prefs, int k);
    // The yes answer. When the balance is short, `whenShort` runs after the menus are back.
    template <class WhenShort>
    void confirm(eng::PrefStore& prefs, WhenShort&& whenShort) {
        const int k = *parts_.pending;
        if (isItem(k) && !buy(prefs, k)) whenShort();
        refreshCoins(prefs);
    }
    // The no answer, before the component puts its default look back.
    void decline(eng::PrefStore& prefs);
    void hideOwnedLocks(const eng::PrefStore& prefs) const;
    void refreshCoins(const eng::PrefStore& prefs) const;

private:
    bool buy(eng::PrefStore& prefs, int k);  // false, with the not-enough panel, when short
    void showMenus(bool shown) const;

    const ShopRules& rules_;
    ShopParts parts_;
    ShopWallet wallet_;
};

}  // namespace game
