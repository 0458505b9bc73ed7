#pragma once
// Text for labels in the world: a little markup for texts the scenes author, and fitting one line
// into a box, without any GL.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace richtext {

// A stretch of text drawn in one style.
struct Run {
    std::string text;
    bool bold = false;
    eng::Color color;
    bool operator==(const Run&) const = default;
};

// The longest text a label keeps, in characters; anything longer could never be read on a label.
inline constexpr std::size_t kMaxCharacters = 64;

// Makes any text safe for one line: invalid UTF-8 dropped, control characters and line breaks
// turned into spaces, cut to kMaxCharacters.
std::string singleLine(std::string_view text);

// The text exactly as given, in one run: what a player typed is shown, tags and all.
std::vector<Run> plainRuns(std::string_view text, eng::Color color);
// Understands <b>...</b> and <color=#rrggbb>...</color> (also #rrggbbaa); anything else, an
// unknown or malformed tag included, is text.
std::vector<Run> markupRuns(std::string_view text, eng::Color color);

// One line of runs fitted into a box of pixels: the em size it is drawn at, and the runs, cut
// with an ellipsis when even the smallest size does not fit.
struct FittedLine {
    std::vector<Run> runs;
    float em = 0;
    float width = 0;
    bool cut = false;
};

// Width of the runs side by side at an em size, in the same unit.
float lineWidth(const std::vector<Run>& runs, float em);
// The largest em that fits, up to 0.8 of the box height and down to kMinEmShare of that; below it
// the text is cut.
inline constexpr float kMinEmShare = 0.45f;
FittedLine fitLine(std::vector<Run> runs, float boxWidth, float boxHeight);

}  // namespace richtext
