/*
 * Loads the text tables of each language and writes their entries into labels. gameText is the
 * centre: it loads a table on first use, keeps it in a static map and returns a pointer into it,
 * and setText, builtText and TextKey go through it. A TextKey writes itself in onStart in the
 * stored language, while applyTextKeys rewrites a scene's keys in the language it is passed.
 */
#include "game/flow/Texts.h"

#include <map>
#include <set>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/flow/Keys.h"

namespace game {

namespace {

using Table = std::map<std::string, std::string>;

// An unreadable file or one that is not an object gives an empty table; an entry that is not a
// string is skipped with a diagnostic, and the rest still load.
Table readTable(const std::string& path) {
    Table table;
    std::string error;
    const std::optional<nlohmann::json> doc = eng::readJsonFile(path, error);
    if (!doc) {
        eng::Log::diagnostic(error + " (texts stay as the scene gives them)");
        return table;
    }
    if (!doc->is_object()) {
        eng::Log::diagnostic(path + ": expected an object of texts by key");
        return table;
    }
    for (const auto& [key, text] : doc->items()) {
        if (text.is_string())
            table.emplace(key, text.get<std::string>());
        else
            eng::Log::diagnostic(path + ": text '" + key + "' is not a text");
    }
    return table;
}

const char* fileName(Dil dil) { return dil == Dil::Turkish ? "/texts/tr.json" : "/texts/en.json"; }

}  // namespace

Dil storedDil(const eng::PrefStore& prefs) {
    const std::int32_t value = keys::get(prefs, keys::kDilSec);
    // Compared value by value instead of cast, so a stored 7 becomes None and not a Dil without a
    // name.
    if (value == static_cast<int>(Dil::Turkish)) return Dil::Turkish;
    if (value == static_cast<int>(Dil::English)) return Dil::English;
    return Dil::None;
}

const std::string* gameText(const std::string& contentDir, Dil dil, const std::string& key) {
    if (dil == Dil::None) return nullptr;
    // Read once: a language switch rewrites every label of the menu.
    static std::map<std::string, Table> tables;
    static std::set<std::pair<std::string, std::string>> told;
    const std::string path = contentDir + fileName(dil);
    auto found = tables.find(path);
    // The empty table of a failed read is kept too, so the file is not tried again. Map nodes do
    // not move, so pointers returned earlier stay valid when another table is added.
    if (found == tables.end()) found = tables.emplace(path, readTable(path)).first;
    const auto text = found->second.find(key);
    if (text != found->second.end()) return &text->second;
    // emplace reports true just for a new pair, which limits the diagnostic to once per file and
    // key.
    if (told.emplace(path, key).second) eng::Log::diagnostic(path + ": no text '" + key + "'");
    return nullptr;
}

void setText(eng::Engine& engine, Dil dil, eng::Label& label, const std::string& key) {
    if (const std::string* text = gameText(engine.contentDir(), dil, key)) label.text = *text;
}

std::string builtText(eng::Engine& engine, const std::string& key, const std::string& fallback) {
    const Dil stored = storedDil(engine.prefs());
    // None would make gameText return nullptr, so English stands in for it here.
    const std::string* text = gameText(engine.contentDir(), stored == Dil::None ? Dil::English : stored, key);
    return text ? *text : fallback;
}

void TextKey::bind(eng::Binder<TextKey>& b) {
    DEVRIYE_FIELD(b, key).required();
}

void TextKey::onStart() { apply(storedDil(engine().prefs())); }

void TextKey::apply(Dil dil) {
    eng::Label* label = object().get<eng::Label>();
    if (!label) {
        eng::Log::diagnostic(object().path() + ": TextKey '" + key + "' has no label to write");
        return;
    }
    setText(engine(), dil, *label, key);
}

void applyTextKeys(eng::Scene& scene, Dil dil) {
    for (TextKey* t : scene.findComponents<TextKey>()) t->apply(dil);
}

}  // namespace game
