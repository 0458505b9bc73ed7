/*
 * Turns the names held in a PanelStyle into concrete values when its object is created. Two
 * constant tables map a colour name to a fill and an ink, and a text name to a font size and
 * weight. onCreate looks the names up and writes the results to the Image and the Label on the
 * same object, whichever of them exist; a name without an entry changes nothing.
 */
#include "game/flow/PanelStyle.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

constexpr float kCornerRadius = 32;
constexpr eng::Color kInk{1, 1, 1, 1};
constexpr eng::Color kDarkInk{0.1f, 0.08f, 0.05f, 1};

struct Swatch {
    std::string_view name;
    eng::Color fill, ink;
};

// Each fill carries the ink for text on top of it; only gold takes the dark one.
constexpr Swatch kColours[] = {
    {"backdrop", {0, 0, 0, 0.65f}, kInk},          {"panel", {0.11f, 0.15f, 0.26f, 1}, kInk},
    {"card", {0.2f, 0.26f, 0.4f, 1}, kInk},        {"bar", {0.04f, 0.06f, 0.12f, 0.85f}, kInk},
    {"go", {0.16f, 0.7f, 0.34f, 1}, kInk},         {"main", {0.16f, 0.45f, 0.9f, 1}, kInk},
    {"quiet", {0.3f, 0.36f, 0.5f, 1}, kInk},       {"danger", {0.86f, 0.2f, 0.24f, 1}, kInk},
    {"warn", {0.97f, 0.55f, 0.12f, 1}, kInk},      {"gold", {0.99f, 0.8f, 0.16f, 1}, kDarkInk},
    {"teal", {0.08f, 0.66f, 0.72f, 1}, kInk},      {"purple", {0.55f, 0.3f, 0.85f, 1}, kInk},
    {"night", {0.22f, 0.22f, 0.55f, 1}, kInk},     {"sky", {0.28f, 0.52f, 0.68f, 1}, kInk},
};

struct TypeStep {
    std::string_view name;
    float size;
    bool bold;
};

constexpr TypeStep kTypeScale[] = {
    {"display", 200, true}, {"title", 96, true}, {"heading", 80, true},
    {"button", 64, true},   {"body", 56, false}, {"small", 40, true},
};

// Works for any table whose rows have a name. The result points into the constant table, so it
// stays valid for the whole run; nullptr means no row matched.
template <typename T, std::size_t N>
const T* named(const T (&table)[N], std::string_view name) {
    const auto it = std::find_if(std::begin(table), std::end(table), [&](const T& t) { return t.name == name; });
    return it == std::end(table) ? nullptr : it;
}

}  // namespace

void PanelStyle::bind(eng::Binder<PanelStyle>& b) {
    DEVRIYE_FIELD(b, colour);
    DEVRIYE_FIELD(b, text);
    DEVRIYE_FIELD(b, shape);
}

void PanelStyle::onCreate() {
    const Swatch* swatch = colour.empty() ? nullptr : named(kColours, colour);
    if (!swatch && !colour.empty()) eng::Log::diagnostic(object().path() + ": PanelStyle has no colour \"" + colour + "\"; left as authored");
    if (eng::Image* image = object().get<eng::Image>()) {
        if (swatch) image->color = swatch->fill;
        const eng::Widget* w = object().get<eng::Widget>();
        // Half the shorter side makes the ends full semicircles: a 300 by 100 widget gets radius
        // 50. Without a widget "round" falls through to the shared radius, as does an unknown
        // shape, with no diagnostic.
        if (shape == "round" && w) image->cornerRadius = std::min(w->size.x, w->size.y) / 2;
        else if (shape == "square") image->cornerRadius = 0;
        else image->cornerRadius = kCornerRadius;
    }
    eng::Label* label = object().get<eng::Label>();
    if (!label) return;
    // The label takes the ink, not the fill, so a button and its label can name the same colour.
    if (swatch) label->color = swatch->ink;
    if (text.empty()) return;
    if (const TypeStep* step = named(kTypeScale, text)) {
        label->fontSize = step->size;
        label->bold = step->bold;
    } else {
        eng::Log::diagnostic(object().path() + ": PanelStyle has no type size \"" + text + "\"; left as authored");
    }
}

}  // namespace game
