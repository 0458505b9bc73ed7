/*
 * Two halves joined by one stored preference, kCharacterSelect. In the garage, CharacterSelect
 * steps an index with its arrows, and refresh shows the matching model, lights its mark and saves
 * the index. In gameplay, CharacterSelect2 reads that index in onStart, shows the model, hands its
 * avatar to the animator and restarts its own object.
 */
#include "game/garage/CharacterSelect.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "game/flow/Keys.h"

namespace game {

void CharacterSelect::bind(eng::Binder<CharacterSelect>& b) {
    DEVRIYE_FIELD(b, sayi);
    DEVRIYE_FIELD(b, karakter1).required();
    DEVRIYE_FIELD(b, karakter2).required();
    DEVRIYE_FIELD(b, karakter3).required();
    DEVRIYE_FIELD(b, karakter4).required();
    DEVRIYE_FIELD(b, gosterge1).required();
    DEVRIYE_FIELD(b, gosterge2).required();
    DEVRIYE_FIELD(b, gosterge3).required();
    DEVRIYE_FIELD(b, gosterge4).required();
    DEVRIYE_HANDLER(b, GoRight);
    DEVRIYE_HANDLER(b, GoLeft);
}

// onStart and both arrows end here, so the clamp covers an authored index out of range as well as
// a step past either end.
void CharacterSelect::refresh() {
    // The arrows stop at either end; there is no wrap-around.
    sayi = std::clamp(sayi, 0, kCharacterCount - 1);
    const std::array<eng::Object*, kCharacterCount> models{karakter1, karakter2, karakter3, karakter4};
    const std::array<eng::Image*, kCharacterCount> marks{gosterge1, gosterge2, gosterge3, gosterge4};
    // Dimming every mark first means the previous choice need not be remembered.
    for (eng::Image* mark : marks) mark->color = kCharacterUnchosen;
    for (int i = 0; i < kCharacterCount; ++i) models[std::size_t(i)]->setActive(i == sayi);
    keys::set(engine().prefs(), keys::kCharacterSelect, sayi);
    marks[std::size_t(sayi)]->color = kCharacterChosen;
}

// On the last character 3 becomes 4 here and refresh brings it back to 3.
void CharacterSelect::GoRight() {
    // Clamped before the step, so a scene value near the integer limit cannot overflow.
    sayi = std::clamp(sayi, 0, kCharacterCount - 1) + 1;
    refresh();
}

void CharacterSelect::GoLeft() {
    sayi = std::clamp(sayi, 0, kCharacterCount - 1) - 1;
    refresh();
}

void CharacterSelect2::bind(eng::Binder<CharacterSelect2>& b) {
    DEVRIYE_FIELD(b, karakter1).required();
    DEVRIYE_FIELD(b, karakter2).required();
    DEVRIYE_FIELD(b, karakter3).required();
    DEVRIYE_FIELD(b, karakter4).required();
    DEVRIYE_FIELD(b, characterAnim).required();
    DEVRIYE_FIELD(b, Avatar1);
    DEVRIYE_FIELD(b, Avatar2);
    DEVRIYE_FIELD(b, Avatar3);
    DEVRIYE_FIELD(b, Avatar4);
}

void CharacterSelect2::onStart() {
    const std::array<eng::Object*, kCharacterCount> models{karakter1, karakter2, karakter3, karakter4};
    // Same order as the models, since the stored index picks from both arrays.
    const std::array<const std::string*, kCharacterCount> avatars{&Avatar1, &Avatar2, &Avatar3, &Avatar4};
    const std::int32_t chosen = keys::get(engine().prefs(), keys::kCharacterSelect);
    // A stored value outside 0 to 3 shows no model and leaves the animator's avatar alone. Nothing
    // here hides the other models, so they keep the state the scene gives them.
    if (chosen >= 0 && chosen < kCharacterCount) {
        characterAnim->avatar = *avatars[std::size_t(chosen)];
        models[std::size_t(chosen)]->setActive(true);
    }
    // Off and on again, so the animator starts over with the avatar it was just given.
    object().setActive(false);
    object().setActive(true);
}

}  // namespace game
