#include "game/garage/Plate.h"

#include "engine/app/Engine.h"
#include "game/flow/NumberFormat.h"
#include "game/flow/Scenes.h"

namespace game {

namespace {

// Set-up of both texts: the saved text onto the labels, and into the field only in the garage.
std::string loadText(eng::Engine& engine, keys::StringKey key, eng::InputField* field) {
    std::string text = keys::get(engine.prefs(), key);
    if (engine.sceneName() == kMenuScene && field) field->text = text;
    return text;
}

// Stores the field's text as typed; false when there is no field to take it from.
bool saveText(eng::Engine& engine, keys::StringKey key, const eng::InputField* field, std::string& text) {
    if (!field) return false;
    text = field->text;
    keys::set(engine.prefs(), key, text);
    return true;
}

void showOn(richtext::RichTextLabel* label, const std::string& text) {
    if (label) label->showPlain(text);
}

}  // namespace

void SaveField::bind(eng::Binder<SaveField>& b) {
    DEVRIYE_FIELD(b, inputText);
    DEVRIYE_FIELD(b, tutorialText);
    DEVRIYE_FIELD(b, protext);
    DEVRIYE_FIELD(b, protext2);
    // No handler: a button that saved the plate directly would skip its price.
}

void SaveField::onStart() {
    tutorialText = loadText(engine(), keys::kTutorialTextKeyName, inputText);
    show(tutorialText);
}

void SaveField::SaveThis() {
    if (saveText(engine(), keys::kTutorialTextKeyName, inputText, tutorialText))
        show(keys::get(engine().prefs(), keys::kTutorialTextKeyName));
}

void SaveField::show(const std::string& text) {
    showOn(protext, text);
    showOn(protext2, text);
}

void SaveField2::bind(eng::Binder<SaveField2>& b) {
    DEVRIYE_FIELD(b, inputText);
    DEVRIYE_FIELD(b, tutorialText);
    DEVRIYE_FIELD(b, protext);
    DEVRIYE_HANDLER(b, SaveThis);
}

void SaveField2::onStart() {
    tutorialText = loadText(engine(), keys::kTutorialTextKeyName2, inputText);
    showOn(protext, tutorialText);
}

void SaveField2::SaveThis() {
    if (saveText(engine(), keys::kTutorialTextKeyName2, inputText, tutorialText))
        showOn(protext, keys::get(engine().prefs(), keys::kTutorialTextKeyName2));
}

void plakaDegis(eng::PrefStore& prefs, const PlatePayment& payment) {
    const std::int32_t balance = keys::get(prefs, keys::kCoin);
    if (balance < kPlatePrice) {
        if (payment.notEnough) payment.notEnough->setActive(true);
        if (payment.notSound) payment.notSound->play();
    } else {
        keys::set(prefs, keys::kCoin, balance - kPlatePrice);
        if (payment.click) payment.click->play();
        if (payment.saveScript) payment.saveScript->SaveThis();
    }
    *payment.coinScore = keys::get(prefs, keys::kCoin);
    if (payment.coinText) payment.coinText->text = formatAmount(*payment.coinScore);
}

}  // namespace game
