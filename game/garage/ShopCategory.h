#pragma once
// The buying steps every shop category shares: a pressed item is chosen when owned and asked
// about when not, the answer pays or falls back to the default look, and bought items lose
// their lock. What a category shows on the car, and its sounds, stay with its component.
#include <array>
#include <cstdint>

#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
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

// The fields every one-category component (spoilers, stickers, wheels, light colours) carries,
// under the names its scene gives them; the component derives from it.
struct ShopCategoryFields {
    eng::SoundSource* click = nullptr;
    eng::SoundSource* Tick = nullptr;  // the no answer
    int coinScore = 0;
    eng::Label* coinText = nullptr;
    eng::SoundSource* CashSound = nullptr;
    eng::Object* notEnough = nullptr;
    eng::SoundSource* notSound = nullptr;
    int bu2 = 0;  // the item waiting for an answer

    ShopWallet wallet() { return {&coinScore, &coinText, &notEnough, &notSound, &CashSound}; }
};

template <class T>
void bindShopCategoryFields(eng::Binder<T>& b) {
    b.field("click", static_cast<eng::SoundSource* T::*>(&ShopCategoryFields::click));
    b.field("bu2", static_cast<int T::*>(&ShopCategoryFields::bu2));
    b.field("coinScore", static_cast<int T::*>(&ShopCategoryFields::coinScore));
    b.field("coinText", static_cast<eng::Label* T::*>(&ShopCategoryFields::coinText));
    b.field("CashSound", static_cast<eng::SoundSource* T::*>(&ShopCategoryFields::CashSound));
    b.field("Tick", static_cast<eng::SoundSource* T::*>(&ShopCategoryFields::Tick));
    b.field("notEnough", static_cast<eng::Object* T::*>(&ShopCategoryFields::notEnough));
    b.field("notSound", static_cast<eng::SoundSource* T::*>(&ShopCategoryFields::notSound));
}

class ShopCategory {
public:
    ShopCategory(const ShopRules& rules, ShopParts parts, ShopWallet wallet)
        : rules_(rules), parts_(parts), wallet_(wallet) {}
    // The category of a component with ShopCategoryFields and one item menu.
    ShopCategory(const ShopRules& rules, eng::Object* const* menu, eng::Object* const* question,
                 eng::Object* const* locks, ShopCategoryFields& fields)
        : ShopCategory(rules, {{menu, nullptr}, question, locks, &fields.bu2}, fields.wallet()) {
        tick_ = &fields.Tick;
    }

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
    // The yes and no buttons of a one-category component: short of coins, the preview stays on
    // the car until the next set-up; no ticks, then declines.
    void answerYes(eng::PrefStore& prefs) { confirm(prefs, [] {}); }
    void answerNo(eng::PrefStore& prefs) {
        if (tick_) playSound(*tick_);
        decline(prefs);
    }
    void hideOwnedLocks(const eng::PrefStore& prefs) const;
    void refreshCoins(const eng::PrefStore& prefs) const;

private:
    bool buy(eng::PrefStore& prefs, int k);  // false, with the not-enough panel, when short
    void showMenus(bool shown) const;

    const ShopRules& rules_;
    ShopParts parts_;
    ShopWallet wallet_;
    eng::SoundSource* const* tick_ = nullptr;
};

}  // namespace game
