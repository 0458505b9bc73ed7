#pragma once
// The game's texts in each language, one table per language in content/texts/ (en.json,
// tr.json: {"key": "text", ...}). "dilSec" picks the table: 1 Turkish, 2 English; with any other
// value labels keep the texts the scene gives them.
//
// A label follows the language by naming its key: {"type": "TextKey", "key": "pause.title"}.
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace eng {
class Engine;
class PrefStore;
class Scene;
}  // namespace eng

namespace game {

enum class Dil { None = 0, Turkish = 1, English = 2 };

// The stored language; None when never chosen or not a known value.
Dil storedDil(const eng::PrefStore& prefs);

// The text of `key`; nullptr with a diagnostic (once per file and key) when the table or the key
// is missing. Each table is read once per run.
const std::string* gameText(const std::string& contentDir, Dil dil, const std::string& key);

// Writes the key's text into the label; leaves the label as it is when there is none.
void setText(eng::Engine& engine, Dil dil, eng::Label& label, const std::string& key);

// The key's text for a text the game builds itself, which has no scene text to keep: in the
// stored language, English while none is chosen, `fallback` when the table lacks it.
std::string builtText(eng::Engine& engine, const std::string& key, const std::string& fallback);

// A label that shows its key's text in the stored language. Each scene's language component
// writes all of them, shown or not; one that comes to life later writes itself at its set-up.
class TextKey : public eng::Component {
public:
    static void bind(eng::Binder<TextKey>& b);
    std::string key;

    void onStart() override;
    void apply(Dil dil);
};

// Every TextKey of the scene, shown or not, in the language.
void applyTextKeys(eng::Scene& scene, Dil dil);

}  // namespace game
