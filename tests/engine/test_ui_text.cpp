/*
 * Follows text from UTF-8 bytes to atlas slots: which glyphs a string turns into, how lines are
 * measured and wrapped, and how glyph images share one atlas. Expected widths come from
 * measureText or from laying out a plainer string, so the tests hold no font metrics. The atlas
 * tests pass glyph numbers to GlyphAtlas::glyph and watch what it returns before, at and after the
 * point where it is full.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/GlyphAtlas.h"
#include "engine/platform/TextLayout.h"

namespace {

using eng::layoutText;
using eng::measureText;
using eng::TextLayout;

// Sums over the lines, so wrapping does not change the count. Spaces leave no glyph: the four
// words in the wrapping test give 10 + 6 + 6 + 5 = 27.
std::size_t glyphCount(const TextLayout& layout) {
    std::size_t n = 0;
    for (const auto& line : layout.lines) n += line.glyphs.size();
    return n;
}

TEST(TextLayout, EveryTurkishLetterAndTheLiraSignHasItsOwnGlyph) {
    const std::vector<std::string> letters = {"ı", "İ", "ş", "Ş", "ğ", "Ğ", "ç", "Ç", "ö", "Ö", "ü", "Ü", "₺"};
    // Letters that fell back to one common glyph would collapse in the set and make it smaller
    // than the list.
    std::set<int> glyphs;
    for (const std::string& letter : letters) {
        SCOPED_TRACE(letter);
        const TextLayout layout = layoutText(letter, 40, false);
        ASSERT_EQ(glyphCount(layout), 1u);
        EXPECT_GT(layout.size.x, 0);
        glyphs.insert(layout.lines[0].glyphs[0].glyph);
    }
    EXPECT_EQ(glyphs.size(), letters.size());
    // Dotted and dotless i are different letters in Turkish.
    EXPECT_NE(layoutText("ı", 40, false).lines[0].glyphs[0].glyph, layoutText("i", 40, false).lines[0].glyphs[0].glyph);
    EXPECT_NE(layoutText("İ", 40, false).lines[0].glyphs[0].glyph, layoutText("I", 40, false).lines[0].glyphs[0].glyph);
}

TEST(TextLayout, SizeScalesWithTheFontSizeAndBoldIsWider) {
    const std::string text = "Yükleniyor... ığüşöç İĞÜŞÖÇ";
    const eng::Vec2 small = measureText(text, 40, false);
    const eng::Vec2 large = measureText(text, 80, false);
    EXPECT_GT(small.x, 0);
    EXPECT_NEAR(large.x, small.x * 2, 0.01f * large.x);
    EXPECT_NEAR(large.y, small.y * 2, 0.01f * large.y);
    EXPECT_GT(measureText(text, 40, true).x, small.x);
}

TEST(TextLayout, SkipsWhatCannotBeDrawn) {
    struct Case {
        std::string text, drawnAs;
    };
    // The literals are split after an escape such as \xFF because a hex escape takes in every hex
    // digit that follows, and b is one.
    const std::vector<Case> cases = {
        {"a漢b", "ab"},              // no CJK in the font
        {"a\xFF" "b", "ab"},         // not UTF-8 at all
        {"a\xC3", "a"},              // cut short at the end
        {"a\xC3(b", "a(b"},          // a lead byte without its continuation keeps what follows
        {"a\xE2\x82", "a"},          // three-byte sequence cut short
        {"a\x01" "b", "ab"},         // control character
    };
    for (const Case& c : cases) {
        // Comparing both the count and the width shows that a skipped character leaves neither a
        // glyph nor a gap.
        const TextLayout layout = layoutText(c.text, 40, false);
        const TextLayout expected = layoutText(c.drawnAs, 40, false);
        EXPECT_EQ(glyphCount(layout), glyphCount(expected)) << c.drawnAs;
        EXPECT_FLOAT_EQ(layout.size.x, expected.size.x) << c.drawnAs;
    }
}

TEST(TextLayout, EmptyOrSizelessTextHasNoLines) {
    // Such text has no line at all, unlike the blank line between two newlines, which counts as
    // one.
    for (const auto& [text, size] : std::vector<std::tuple<std::string, float>>{{"", 40}, {"abc", 0}, {"abc", -5}}) {
        const TextLayout layout = layoutText(text, size, false);
        EXPECT_TRUE(layout.lines.empty());
        EXPECT_EQ(layout.size, eng::Vec2(0));
    }
}

TEST(TextWrap, BreaksAtSpacesWithinTheWidth) {
    const float firstTwo = measureText("Yükleniyor ığüşöç", 40, false).x;
    // The extra unit keeps rounding from pushing the second word down, yet is too little for the
    // third.
    const TextLayout layout = layoutText("Yükleniyor ığüşöç İĞÜŞÖÇ şoför", 40, false, firstTwo + 1);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_NEAR(layout.lines[0].width, firstTwo, 0.01f);
    EXPECT_NEAR(layout.lines[1].width, measureText("İĞÜŞÖÇ şoför", 40, false).x, 0.01f);
    EXPECT_FLOAT_EQ(layout.lines[1].glyphs.front().x, 0);  // the space at the break is gone
    EXPECT_EQ(glyphCount(layout), 27u);
    EXPECT_FLOAT_EQ(layout.size.y, 2 * layout.lineHeight);
    EXPECT_FLOAT_EQ(layout.size.x, layout.lines[0].width);
}

TEST(TextWrap, WordWiderThanTheWidthKeepsItsOwnLine) {
    const TextLayout layout = layoutText("a Çekoslovakyalılaştıramadıklarımızdan b", 40, false, 100);
    // The long word is neither split nor dropped. It overflows alone, with "a" before it and "b"
    // after it.
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_GT(layout.lines[1].width, 100);
    EXPECT_LE(layout.lines[0].width, 100);
    EXPECT_LE(layout.lines[2].width, 100);
}

TEST(TextWrap, NewlinesAlwaysBreakAndLeadingSpacesIndent) {
    const TextLayout layout = layoutText("bir\n\n  iki", 40, false);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_TRUE(layout.lines[1].glyphs.empty());
    EXPECT_FLOAT_EQ(layout.size.y, 3 * layout.lineHeight);
    // One space is what "a a" has over two single a's, so the two leading spaces must move the
    // first glyph by twice that.
    const float space = measureText("a a", 40, false).x - 2 * measureText("a", 40, false).x;
    EXPECT_NEAR(layout.lines[2].glyphs.front().x, 2 * space, 0.01f);
    // Without a width nothing wraps.
    EXPECT_EQ(layoutText("çok uzun bir cümle daha", 40, false, 0).lines.size(), 1u);
}

TEST(GlyphAtlas, SlotsNeverOverlapAndRepeatLookupsReuseThem) {
    eng::GlyphAtlas atlas;
    const TextLayout layout = layoutText("ığüşöçİĞÜŞÖÇ₺", 40, false);
    std::vector<const eng::GlyphAtlas::Slot*> slots;
    // Slots are gathered size by size, 13 glyphs each, so index 13 is the first letter at size 40.
    // The pointers are read after all the lookups and must survive later additions.
    for (int size : {12, 40, 90})
        for (const auto& g : layout.lines[0].glyphs) slots.push_back(atlas.glyph(g.glyph, false, size));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        ASSERT_NE(slots[i], nullptr);
        EXPECT_GT(slots[i]->width, 0);
        for (std::size_t j = i + 1; j < slots.size(); ++j) {
            const auto& a = *slots[i];
            const auto& b = *slots[j];
            // Two rectangles are apart when one ends where the other starts, or earlier, on either
            // axis; touching edges are allowed.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    // Comparing addresses shows that glyph, weight and size together pick the slot: the same three
    // give the same slot, and bold gets another.
    EXPECT_EQ(atlas.glyph(layout.lines[0].glyphs[0].glyph, false, 40), slots[layout.lines[0].glyphs.size()]);
    EXPECT_NE(atlas.glyph(layout.lines[0].glyphs[0].glyph, true, 40), slots[layout.lines[0].glyphs.size()]);
}

TEST(GlyphAtlas, WhenFullItSkipsGlyphsUntilTheNextFrame) {
    eng::GlyphAtlas atlas;
    int baked = 0;
    int glyph = 36;  // past the blanks at the start of the font
    while (atlas.glyph(glyph, false, 160)) ++baked, ++glyph;
    // The loop ends on the first glyph refused, so that same number can be asked for again once
    // beginFrame has made room.
    EXPECT_GT(baked, 50);
    EXPECT_EQ(atlas.glyph(glyph + 1, false, 160), nullptr);  // even one that might still fit
    atlas.beginFrame();
    EXPECT_NE(atlas.glyph(glyph, false, 160), nullptr);
    int first = 0, end = 0;
    // The range is half-open, from first up to but not including end.
    atlas.takeDirtyRows(first, end);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, eng::GlyphAtlas::kSize);  // starting over rewrites everything
    EXPECT_EQ(atlas.pixels()[0], 255);       // the white block survives
}

}  // namespace
