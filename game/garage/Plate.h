#pragma once
// The plate text and the second car text: typed in the garage, kept in the saved state exactly as
// typed, and shown on the car's world labels in every scene.
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"
#include "game/flow/Keys.h"
#include "packages/richtext/RichTextLabel.h"

namespace game {

class SaveField : public eng::Component {
public:
    static void bind(eng::Binder<SaveField>& b);
    eng::InputField* inputText = nullptr;  // garage only
    std::string tutorialText;
    richtext::RichTextLabel* protext = nullptr;
    richtext::RichTextLabel* protext2 = nullptr;

    void onStart() override;
    // Only the paid plate button calls this.
    void SaveThis();

private:
    void show(const std::string& text);
};

class SaveField2 : public eng::Component {
public:
    static void bind(eng::Binder<SaveField2>& b);
    eng::InputField* inputText = nullptr;  // garage only
    std::string tutorialText;
    richtext::RichTextLabel* protext = nullptr;

    void onStart() override;
    void SaveThis();
};

inline constexpr std::int32_t kPlatePrice = 500;

// What the plate's apply button pays with and tells the player through.
struct PlatePayment {
    SaveField* saveScript = nullptr;
    eng::SoundSource* click = nullptr;
    eng::Object* notEnough = nullptr;
    eng::SoundSource* notSound = nullptr;
    int* coinScore = nullptr;
    eng::Label* coinText = nullptr;
};

// The plate's apply button: 500 coins on every press, an unchanged text too; a short balance
// shows the not-enough panel and leaves the plate as it was.
void plakaDegis(eng::PrefStore& prefs, const PlatePayment& payment);

}  // namespace game
