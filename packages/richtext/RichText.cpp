/*
 * Turns a label's text into styled runs and fits them into a box. singleLine() cleans the text,
 * plainRuns() or markupRuns() makes runs of it, and fitLine() picks the em size and shortens the
 * end if the smallest size is still too wide. Nothing is kept between calls; the styles open
 * during parsing live in a local Style.
 */
#include "packages/richtext/RichText.h"

#include <cstdlib>

#include "engine/platform/TextLayout.h"
#include "engine/ui/Widgets.h"

namespace richtext {
namespace {

// The controls U+0080 to U+009F take two bytes in UTF-8, 0xC2 and then 0x80 to 0x9F, so the lead
// byte alone cannot tell them from printable characters such as U+00A9.
bool isControl(unsigned char lead, unsigned char next) {
    return lead < 0x20 || lead == 0x7F || (lead == 0xC2 && next >= 0x80 && next <= 0x9F);
}

// Style changes met so far; a closing tag only counts when its opening one is open.
struct Style {
    // A depth rather than a flag: after two opening tags, one closing tag still leaves the text
    // bold.
    int bold = 0;
    std::vector<eng::Color> colors;
};

bool hexColor(std::string_view hex, eng::Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Six digits fill the first three parts only, so alpha stays 1.
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (char c : hex.substr(i, 2)) {
            const int digit = c >= '0' && c <= '9' ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        parts[i / 2] = float(value) / 255.f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Applies the tag at the start of `text` and returns its length, or 0 when it is no tag of ours.
std::size_t applyTag(std::string_view text, Style& style) {
    const std::size_t end = text.find('>');
    if (end == std::string_view::npos) return 0;
    const std::string_view tag = text.substr(0, end + 1);
    if (tag == "<b>") {
        ++style.bold;
    } else if (tag == "</b>" && style.bold > 0) {
        --style.bold;
    } else if (tag == "</color>" && !style.colors.empty()) {
        style.colors.pop_back();
    } else if (tag.substr(0, 8) == "<color=#") {
        eng::Color c;
        // The 9 left out are the 8 characters up to the hash sign and the closing bracket; a bad
        // colour returns before the style is touched.
        if (!hexColor(tag.substr(8, tag.size() - 9), c)) return 0;
        style.colors.push_back(c);
    } else {
        return 0;
    }
    return tag.size();
}

void append(std::vector<Run>& runs, std::string_view text, bool bold, eng::Color color) {
    if (text.empty()) return;
    // Neighbours of equal style become one run, so a tag that changes nothing does not split the
    // text.
    if (!runs.empty() && runs.back().bold == bold && runs.back().color == color) {
        runs.back().text += text;
        return;
    }
    runs.push_back({std::string(text), bold, color});
}

// The space is measured between two letters because at the end of a text the layout would not
// count it.
float spaceWidth(float em, bool bold) {
    return eng::layoutText("a a", em, bold).size.x - eng::layoutText("aa", em, bold).size.x;
}

// Layouts leave trailing spaces out, and a run is followed by others, so they are added back.
float runWidth(const Run& run, float em) {
    std::size_t trailing = 0;
    while (trailing < run.text.size() && run.text[run.text.size() - 1 - trailing] == ' ') ++trailing;
    const float width = eng::layoutText(run.text, em, run.bold).size.x;
    return trailing == 0 ? width : width + float(trailing) * spaceWidth(em, run.bold);
}

void dropLastCharacter(std::vector<Run>& runs) {
    while (!runs.empty() && runs.back().text.empty()) runs.pop_back();
    if (runs.empty()) return;
    std::string& text = runs.back().text;
    // Steps back over UTF-8 continuation bytes to the lead byte, so a character of several bytes
    // goes as a whole. A run emptied here stays in the list until the next call pops it.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
}

}  // namespace

std::string singleLine(std::string_view text) {
    std::string clean = eng::clampUtf8(std::string(text), kMaxCharacters);
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const auto lead = static_cast<unsigned char>(clean[i]);
        const auto next = i + 1 < clean.size() ? static_cast<unsigned char>(clean[i + 1]) : 0;
        if (!isControl(lead, next)) continue;
        // Of a two-byte control one byte is erased and the other, now at i, overwritten, so one
        // character becomes one space.
        if (lead == 0xC2) clean.erase(i, 1);
        clean[i] = ' ';
    }
    return clean;
}

std::vector<Run> plainRuns(std::string_view text, eng::Color color) {
    std::vector<Run> runs;
    append(runs, text, false, color);
    return runs;
}

std::vector<Run> markupRuns(std::string_view text, eng::Color color) {
    std::vector<Run> runs;
    Style style;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // The text ahead of a tag belongs to the style before it, and applyTag() changes the style
        // in place.
        const Style before = style;
        const std::size_t length = applyTag(text.substr(i), style);
        if (length == 0) {
            // Steps past the bracket only, so a real tag that begins inside a malformed one is
            // still found.
            ++i;
            continue;
        }
        append(runs, text.substr(start, i - start), before.bold > 0, before.colors.empty() ? color : before.colors.back());
        i += length;
        start = i;
    }
    // A tag never closed styles everything to the end.
    append(runs, text.substr(start), style.bold > 0, style.colors.empty() ? color : style.colors.back());
    return runs;
}

float lineWidth(const std::vector<Run>& runs, float em) {
    float width = 0;
    for (const Run& run : runs) width += runWidth(run, em);
    return width;
}

FittedLine fitLine(std::vector<Run> runs, float boxWidth, float boxHeight) {
    FittedLine line;
    // Written as negations so that NaN is turned away too; the result then has no runs and an em
    // of 0.
    if (!(boxWidth > 0) || !(boxHeight > 0)) return line;
    const float largest = 0.8f * boxHeight;
    line.em = largest;
    line.width = lineWidth(runs, largest);
    if (line.width > boxWidth) {
        // Widths grow in proportion to the em size; the small margin absorbs rounding.
        line.em = largest * boxWidth / line.width * 0.995f;
        // For a box of 200 by 100, largest is 80: a width of 400 gives an em of 39.8, above the
        // floor of 36. A width of 500 gives 31.84, which is raised to 36 and cut.
        line.width = lineWidth(runs, line.em);
    }
    if (line.em < kMinEmShare * largest) {
        line.em = kMinEmShare * largest;
        line.cut = true;
        // Taken before cutting, so the ellipsis keeps the colour of the text's original end even
        // when that run is dropped.
        const eng::Color tail = runs.empty() ? eng::Color{} : runs.back().color;
        auto withEllipsis = [&] {
            std::vector<Run> shown = runs;
            append(shown, "…", false, tail);
            return shown;
        };
        while (!runs.empty() && lineWidth(withEllipsis(), line.em) > boxWidth) dropLastCharacter(runs);
        // If every character had to go, the ellipsis stands alone, even in a box narrower than it.
        runs = withEllipsis();
        line.width = lineWidth(runs, line.em);
    }
    line.runs = std::move(runs);
    return line;
}

}  // namespace richtext
