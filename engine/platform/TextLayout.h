#pragma once
// UI text without any GL: DejaVu Sans metrics through stb_truetype, UTF-8 decoding and word
// wrap. The renderer draws exactly these layouts, so what the game measures is what it gets.
// Characters the font lacks and malformed UTF-8 are skipped.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct PlacedGlyph {
    int glyph = 0;  // glyph index in the face
    float x = 0;    // pen position from the start of its line
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;  // up to the end of the last glyph, trailing spaces excluded
};

struct TextLayout {
    std::vector<TextLine> lines;
    float ascent = 0;      // from the top of a line down to its baseline
    float lineHeight = 0;
    Vec2 size{0};          // widest line, lines x lineHeight
};

// fontSize is the em size; results are in the same unit. maxWidth > 0 wraps at spaces (a single
// word wider than that keeps its own line); '\n' always breaks.
TextLayout layoutText(std::string_view text, float fontSize, bool bold, float maxWidth = 0);
Vec2 measureText(std::string_view text, float fontSize, bool bold, float maxWidth = 0);

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // offset of the bitmap's top-left corner from the pen on the baseline, y down
    std::vector<std::uint8_t> coverage;
};

// One glyph rendered at pixelSize (em) pixels; empty for blanks or when the font is missing.
GlyphBitmap rasterizeGlyph(int glyph, bool bold, int pixelSize);

}  // namespace eng
