#pragma once
// The menus' one look: panels, buttons and their labels name a colour of one set and a step of
// one type scale instead of their own numbers, and all corners share one radius. Applied when the
// object is created, so what a handler colours later (a chosen item, a pressed toggle) stays its own.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class PanelStyle : public eng::Component {
public:
    static void bind(eng::Binder<PanelStyle>& b);

    // The Image's fill and the colour of the text on it: "backdrop", "panel", "card", "bar",
    // "go", "main", "quiet", "danger", "warn", "gold", "teal", "purple", "night", "sky"; ""
    // leaves both (a coin amount keeps its gold).
    std::string colour;
    // The Label's size: "display", "title", "heading", "button", "body", "small"; "" leaves it.
    std::string text;
    // "rounded" corners of the one radius, "round" ends (circles and pills), or "square".
    std::string shape = "rounded";

    void onCreate() override;
};

}  // namespace game
