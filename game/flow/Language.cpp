/*
 * Writes the labels of the menu and gameplay scenes in the player's language. In the menu, lang
 * names the language the next change will apply, so one handler serves both the first display and
 * the switch button. The choice goes into the preference store, from which the gameplay scene
 * reads it at start without changing it. Labels are paired with text keys by position, so the
 * order of both lists must match.
 */
#include "game/flow/Language.h"

#include "engine/app/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/flow/Keys.h"
#include "game/flow/Texts.h"

namespace game {

namespace {

// The text keys of the menu's labels 1..48 and of the gameplay scene's 1..13, in label order.
constexpr std::array<const char*, 48> kMenuKeys{{
    "menu.language", "menu.quit", "menu.more", "menu.rate", "menu.garage", "menu.play", "menu.back",
    "shop.paint", "shop.window", "shop.spoilers", "shop.wheels", "shop.plate",
    "shop.buyQuestion", "shop.buyQuestion", "shop.buyQuestion", "shop.buyQuestion",
    "shop.no", "shop.yes", "shop.no", "shop.yes", "shop.no", "shop.yes", "shop.no", "shop.yes",
    "mode.raceTrack", "mode.freeMap", "mode.parking", "mode.ramps",
    "menu.back", "menu.back", "menu.play",
    "rewards.title", "rewards.day1", "rewards.day2", "rewards.day3", "rewards.day4",
    "rewards.info", "rewards.earned",
    "shop.notEnough", "shop.freeCoins", "shop.buyQuestion", "shop.no", "shop.yes",
    "shop.stickers", "mode.checkpoint", "shop.camber", "shop.backText", "shop.lights",
}};
constexpr std::array<const char*, 13> kGameplayKeys{{
    "pause.title", "game.continue", "game.retry", "pause.controls", "game.garage",
    "chooser.title",
    "crash.title", "game.retry", "game.garage",
    "finish.title", "game.continue", "game.garage",
    "game.loading",
}};

// Both arrays share N, so a label list and a key list of different lengths do not compile. Null
// labels are skipped.
template <std::size_t N>
void writeTexts(eng::Engine& engine, Dil dil, const std::array<eng::Label*, N>& labels,
                const std::array<const char*, N>& textKeys) {
    for (std::size_t i = 0; i < N; ++i)
        if (labels[i]) setText(engine, dil, *labels[i], textKeys[i]);
}

}  // namespace

void Language::bind(eng::Binder<Language>& b) {
    DEVRIYE_FIELD(b, lang);
    DEVRIYE_FIELD(b, EN).required();
    DEVRIYE_FIELD(b, TR).required();
    b.fields("text", &Language::text);
    DEVRIYE_HANDLER(b, languageChange);
}

// Points lang at the stored language, then lets languageChange apply it. With no stored choice,
// lang keeps the value it already had, and that language is applied and stored.
void Language::onCreate() {
    const Dil stored = storedDil(engine().prefs());
    if (stored == Dil::Turkish) {
        lang = 1;
        EN->setActive(false);
        TR->setActive(true);
    } else if (stored == Dil::English) {
        lang = 0;
        EN->setActive(true);
        TR->setActive(false);
    }
    languageChange();
}

// Applies the language in lang and moves lang to the other one: 1 applies Turkish, rises to 2 and
// wraps to 0; the next call applies English and leaves 1. Other values apply nothing.
void Language::languageChange() {
    eng::PrefStore& prefs = engine().prefs();
    Dil applied = Dil::None;
    if (lang == 1) {
        // Restarts the notice counter, so the next Garage::APlay raises it to 1 and shows the
        // Turkish notice.
        keys::set(prefs, keys::kTurkceBildiri, 0);
        keys::set(prefs, keys::kDilSec, static_cast<int>(Dil::Turkish));
        lang += 1;
        applied = Dil::Turkish;
    } else if (lang == 0) {
        keys::set(prefs, keys::kDilSec, static_cast<int>(Dil::English));
        lang += 1;
        applied = Dil::English;
    }
    // The pictures follow the language just applied, not lang, which has already moved on.
    if (applied != Dil::None) {
        writeTexts(engine(), applied, text, kMenuKeys);
        applyTextKeys(scene(), applied);
        EN->setActive(applied == Dil::English);
        TR->setActive(applied == Dil::Turkish);
    }
    if (lang == 2) lang = 0;
}

void LanguageOyun::bind(eng::Binder<LanguageOyun>& b) {
    b.fields("text", &LanguageOyun::text).required();
}

// Passes on the stored language even when none was chosen, and writes nothing back.
void LanguageOyun::onStart() {
    const Dil stored = storedDil(engine().prefs());
    writeTexts(engine(), stored, text, kGameplayKeys);
    applyTextKeys(scene(), stored);
}

}  // namespace game
