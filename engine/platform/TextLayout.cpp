/*
 * Turns UTF-8 text into positioned glyphs line by line, and renders single glyphs to coverage
 * bitmaps, both through stb_truetype. layoutText decodes the bytes, cuts the code points at
 * newlines and hands each paragraph to a Wrapper, which shapes words and places them on lines.
 * Layout and rasterizing share the same loaded faces, so a glyph index from a layout must be
 * rasterized with the same bold flag.
 */
#include "engine/platform/TextLayout.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace eng {
namespace {

// info points into data, so data must neither be resized nor freed while the face is in use.
struct FontFace {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0;  // font units to pixels for a 1-pixel em
    int ascent = 0, descent = 0, lineGap = 0;
};

std::unique_ptr<FontFace> loadFace(const std::string& fileName) {
    const std::string path = std::string(DEVRIYE_FONT_DIR) + "/" + fileName;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    auto face = std::make_unique<FontFace>();
    // The file is opened at its end, so tellg() is its size; a failed open gives size 0 and ends
    // in the error branch below.
    face->data.resize(in ? std::size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(face->data.data()), std::streamsize(face->data.size()));
    if (face->data.empty() || !stbtt_InitFont(&face->info, face->data.data(), 0)) {
        std::fprintf(stderr, "devriye: cannot read the font %s; text using it is not drawn\n", path.c_str());
        return nullptr;
    }
    face->emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1);
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    return face;
}

// Bold falls back to the regular face so a missing bold file still shows text.
const FontFace* fontFace(bool bold) {
    // Both files are read on the first call, whichever face it asks for, and a failed load is not
    // tried again.
    static const std::unique_ptr<FontFace> regular = loadFace("DejaVuSans.ttf");
    static const std::unique_ptr<FontFace> boldFace = loadFace("DejaVuSans-Bold.ttf");
    return bold && boldFace ? boldFace.get() : regular.get();
}

// Malformed sequences are dropped byte by byte, so one bad byte costs one character at most.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 matches no pattern and gets 0.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) {
            ++i;
            continue;
        }
        // The mask strips the length bits: for 0xC3 0xA9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29
        // gives 0xE9.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(length);
    }
    return out;
}

struct Word {
    std::vector<PlacedGlyph> glyphs;  // x from the start of the word
    float width = 0;
};

// Fills lines greedily, word by word. Lines pile up over the addParagraph calls until take() moves
// them out; the face is held by reference and must outlive the wrapper.
class Wrapper {
public:
    Wrapper(const FontFace& face, float scale, float maxWidth) : face_(face), scale_(scale), maxWidth_(maxWidth) {
        int advance = 0;
        stbtt_GetCodepointHMetrics(&face.info, ' ', &advance, nullptr);
        spaceWidth_ = float(advance) * scale;
    }

    void addParagraph(const std::u32string& text, std::size_t begin, std::size_t end) {
        // Even an empty paragraph gets a line, so blank lines keep their height and place() can
        // rely on lines_.back().
        lines_.emplace_back();
        int spaces = 0;
        for (std::size_t i = begin; i < end;) {
            if (text[i] == U' ' || text[i] == U'\t') {
                ++spaces;
                ++i;
                continue;
            }
            std::size_t wordEnd = i;
            while (wordEnd < end && text[wordEnd] != U' ' && text[wordEnd] != U'\t') ++wordEnd;
            place(shape(text, i, wordEnd), spaces);
            spaces = 0;
            i = wordEnd;
        }
    }

    std::vector<TextLine> take() { return std::move(lines_); }

private:
    Word shape(const std::u32string& text, std::size_t begin, std::size_t end) const {
        Word word;
        int previous = 0;
        for (std::size_t i = begin; i < end; ++i) {
            // Control characters are forced to glyph 0, the missing glyph, and skipped without any
            // advance; kerning then pairs the glyphs on either side.
            const int glyph = text[i] < 0x20 ? 0 : stbtt_FindGlyphIndex(&face_.info, int(text[i]));
            if (glyph == 0) continue;
            if (previous != 0) word.width += float(stbtt_GetGlyphKernAdvance(&face_.info, previous, glyph)) * scale_;
            int advance = 0;
            stbtt_GetGlyphHMetrics(&face_.info, glyph, &advance, nullptr);
            word.glyphs.push_back({glyph, word.width});
            word.width += float(advance) * scale_;
            previous = glyph;
        }
        return word;
    }

    // Spaces before the first word of a paragraph indent it; spaces at a wrap point vanish.
    void place(const Word& word, int spacesBefore) {
        if (word.glyphs.empty()) return;
        TextLine* line = &lines_.back();
        float start = line->width + float(spacesBefore) * spaceWidth_;
        // With maxWidth 100, a line of 60, a space of 5 and a word of 40, the end would be 105, so
        // the word wraps. A line without glyphs never wraps, which keeps an overlong word from
        // leaving an empty line behind.
        if (maxWidth_ > 0 && !line->glyphs.empty() && start + word.width > maxWidth_) {
            lines_.emplace_back();
            line = &lines_.back();
            start = 0;
        }
        for (const PlacedGlyph& g : word.glyphs) line->glyphs.push_back({g.glyph, start + g.x});
        line->width = start + word.width;
    }

    const FontFace& face_;
    float scale_, maxWidth_, spaceWidth_ = 0;
    std::vector<TextLine> lines_;
};

}  // namespace

TextLayout layoutText(std::string_view text, float fontSize, bool bold, float maxWidth) {
    TextLayout layout;
    const FontFace* face = fontFace(bold);
    // The negated comparison turns away NaN as well as zero and negative sizes.
    if (!face || !(fontSize > 0) || text.empty()) return layout;
    const float scale = face->emScale * fontSize;
    layout.ascent = float(face->ascent) * scale;
    // The font's descent is negative below the baseline, so subtracting it adds to the height.
    layout.lineHeight = float(face->ascent - face->descent + face->lineGap) * scale;

    const std::u32string codepoints = decodeUtf8(text);
    Wrapper wrapper(*face, scale, maxWidth);
    std::size_t begin = 0;
    // i runs one past the end so that the end closes the last paragraph as a newline would: "a\n"
    // gives two lines, the second empty.
    for (std::size_t i = 0; i <= codepoints.size(); ++i) {
        if (i == codepoints.size() || codepoints[i] == U'\n') {
            wrapper.addParagraph(codepoints, begin, i);
            begin = i + 1;
        }
    }
    layout.lines = wrapper.take();
    for (const TextLine& line : layout.lines) layout.size.x = std::max(layout.size.x, line.width);
    layout.size.y = float(layout.lines.size()) * layout.lineHeight;
    return layout;
}

Vec2 measureText(std::string_view text, float fontSize, bool bold, float maxWidth) {
    return layoutText(text, fontSize, bold, maxWidth).size;
}

GlyphBitmap rasterizeGlyph(int glyph, bool bold, int pixelSize) {
    GlyphBitmap bitmap;
    const FontFace* face = fontFace(bold);
    if (!face || pixelSize <= 0) return bitmap;
    const float scale = face->emScale * float(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen with y down, so y0 is negative for a glyph that rises above
    // the baseline.
    stbtt_GetGlyphBitmapBox(&face->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return bitmap;
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    bitmap.left = x0;
    bitmap.top = y0;
    bitmap.coverage.resize(std::size_t(bitmap.width) * std::size_t(bitmap.height));
    stbtt_MakeGlyphBitmap(&face->info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, scale, scale,
                          glyph);
    return bitmap;
}

}  // namespace eng
