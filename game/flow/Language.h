#pragma once
// The menu's language switch, which also writes the menu's labels, and the gameplay scene's
// labels in the stored language.
#include <array>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

class Language : public eng::Component {
public:
    static void bind(eng::Binder<Language>& b);

    // 1: the next switch applies Turkish; 0: English; 2 only in passing. The scene's value picks
    // the first-run language.
    float lang = 0;
    eng::Object* EN = nullptr;
    eng::Object* TR = nullptr;
    // A label whose place the menu does not have yet stays unset.
    std::array<eng::Label*, 48> text{};

    void onCreate() override;
    void languageChange();
};

class LanguageOyun : public eng::Component {
public:
    static void bind(eng::Binder<LanguageOyun>& b);
    std::array<eng::Label*, 13> text{};

    void onStart() override;
};

}  // namespace game
