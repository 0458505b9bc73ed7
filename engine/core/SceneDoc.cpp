/*
 * Turns the text of a scene file into a tree of values held by one SceneDoc. parse moves the text
 * into the document, then Reader walks it by recursive descent and hands each value to Builder,
 * which lays finished lists and objects out in blocks the document owns. Texts and keys without
 * escapes are views into the kept source, so the values are good for as long as the document
 * lives. Failure travels up as false through the whole chain, with the message left in
 * Builder::error, and parse then returns null.
 */
#include "engine/core/SceneDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/JsonFile.h"

namespace eng {

// Builder::open enforces the limit, which also bounds how deep value, object and list can recurse
// on the stack.
static_assert(SceneDoc::kMaxDepth == kMaxJsonDepth, "scene files nest as deep as other content files");

// Whole numbers beyond 2^53 may be rounded here. Anything that is not a number gives 0, so a
// caller that must tell a real 0 from a wrong type has to look at kind first.
double SceneValue::asDouble() const {
    switch (kind) {
        case Kind::Integer: return static_cast<double>(integer);
        case Kind::Unsigned: return static_cast<double>(unsignedInteger);
        case Kind::Float: return number;
        default: return 0;
    }
}

// A linear scan in the order of the file. Builder::close refuses objects with a repeated key, so
// the first match is the one meant. The pointer leads into the document's storage; null means the
// key is absent.
const SceneValue* SceneValue::find(std::string_view key) const {
    for (const Member* m = membersBegin(); m != membersEnd(); ++m)
        if (m->key == key) return &m->value;
    return nullptr;
}

// Wording for error messages. Integer and Unsigned read the same because the split is about
// storage, not something the writer of the file chose.
std::string describeJsonType(const SceneValue& v) {
    switch (v.kind) {
        case SceneValue::Kind::Null: return "null";
        case SceneValue::Kind::Bool: return "a boolean";
        case SceneValue::Kind::Integer:
        case SceneValue::Kind::Unsigned: return "an integer";
        case SceneValue::Kind::Float: return "a number";
        case SceneValue::Kind::Text: return "a text";
        case SceneValue::Kind::List: return "a list";
        case SceneValue::Kind::Object: return "an object";
    }
    return "an unsupported value";
}

// Hands out storage from the last block in blocks_, of which left_ bytes are still free. Pieces
// are not freed one by one; they go with the document. Callers ask for at least one byte: layOut
// skips empty containers and string adds room for a terminator.
void* SceneDoc::allocate(std::size_t bytes) {
    constexpr std::size_t kBlock = 256 * 1024;
    constexpr std::size_t kAlign = alignof(SceneValue::Member);
    // Rounds up so that the next piece starts aligned as well: with an alignment of 8, 13 bytes
    // become 16. Member holds a SceneValue, so its alignment serves both kinds of array.
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    if (bytes > kBlock / 4) {  // a huge text or list gets a block of its own
        std::unique_ptr<std::byte[]> big(new std::byte[bytes]);
        void* at = big.get();
        blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::move(big));  // the block being filled stays last
        return at;
    }
    // The tail of the old block is given up. It is under 64 KiB, since larger requests were served
    // above.
    if (bytes > left_) {
        blocks_.emplace_back(new std::byte[kBlock]);
        left_ = kBlock;
    }
    void* at = blocks_.back().get() + (kBlock - left_);
    left_ -= bytes;
    return at;
}

// Takes the reader's values and lays each finished list or object out in one piece of the
// document; the items of the containers still open wait in two scratch stacks.
struct SceneDoc::Builder {
    SceneDoc& doc;
    std::string name;  // of the file, for errors
    std::string error;
    // One container that is still open. Its children sit in the scratch stack from `start` to the
    // top, because any container nested inside has already been closed and cut off again.
    struct Frame {
        bool list;
        std::size_t start;  // of its items in `items` or its members in `members`
        long index = -1;    // of the item being read, in a list
        std::string_view key;  // of the member being read, in an object
    };
    std::vector<Frame> frames;
    std::vector<SceneValue> items;
    std::vector<SceneValue::Member> members;

    // Where the container being read sits, as a JSON pointer; its middle left out when long.
    std::string pointer() const {
        return shortJsonPointer(frames.size(), [this](std::size_t i) {
            return frames[i].list ? std::to_string(frames[i].index) : std::string(frames[i].key);
        });
    }

    // Puts a finished value where it belongs: the root when nothing is open, otherwise the
    // innermost container. For an object this uses the key last given to key(), so that call must
    // come before the value.
    bool add(const SceneValue& v) {
        if (frames.empty())
            doc.root_ = v;
        else if (frames.back().list)
            items.push_back(v);
        else
            members.push_back({frames.back().key, v});
        return true;
    }
    // Runs once per value, before it is added or opened, so that pointer() names the item being
    // read. The index starts at -1, which makes the first item 0.
    void enterItem() {
        if (!frames.empty() && frames.back().list) ++frames.back().index;
    }
    bool scalar(SceneValue v) {
        enterItem();
        return add(v);
    }
    // Counts as an item of the parent here, which is why close() calls add directly and not
    // scalar. The depth is checked before the push, so kMaxDepth containers may be open at once
    // and the next one is refused.
    bool open(bool list) {
        enterItem();
        if (frames.size() >= static_cast<std::size_t>(kMaxDepth)) {
            error = name + ": nested deeper than " + std::to_string(kMaxDepth) + " levels at " + pointer();
            return false;
        }
        frames.push_back({list, list ? items.size() : members.size()});
        return true;
    }
    // Moves the top of a scratch stack into the document and cuts it off. For [1,[2,3],4] the
    // stack holds 1,2,3 when the inner list closes; 2 and 3 are copied out, the stack shrinks to
    // 1, and the inner list's value is then pushed before 4.
    template <class T>
    const T* layOut(std::vector<T>& scratch, std::size_t start) {
        const std::size_t n = scratch.size() - start;
        T* at = n ? static_cast<T*>(doc.allocate(n * sizeof(T))) : nullptr;
        std::copy(scratch.begin() + static_cast<long>(start), scratch.end(), at);
        scratch.resize(start);
        return at;
    }
    // The first key an object holds twice, or "".
    static std::string_view twice(const SceneValue::Member* m, std::size_t n) {
        // Sorting views of the keys brings equal ones together without comparing every pair. The
        // key reported is therefore the first in sorted order: for z, z, a, a it is a.
        std::vector<std::string_view> keys(n);
        for (std::size_t i = 0; i < n; ++i) keys[i] = m[i].key;
        std::sort(keys.begin(), keys.end());
        const auto same = std::adjacent_find(keys.begin(), keys.end());
        return same == keys.end() ? std::string_view() : *same;
    }
    bool close() {
        // A copy, since the frame is popped before its start would otherwise be out of use.
        const Frame f = frames.back();
        SceneValue v;
        if (f.list) {
            v.kind = SceneValue::Kind::List;
            v.count = static_cast<std::uint32_t>(items.size() - f.start);
            v.items = layOut(items, f.start);
        } else {
            v.kind = SceneValue::Kind::Object;
            v.count = static_cast<std::uint32_t>(members.size() - f.start);
            v.members = layOut(members, f.start);
            if (v.count > 1)
                if (const std::string_view key = twice(v.members, v.count); !key.empty()) {
                    error = name + ": the key '" + std::string(key) + "' is written twice in the object at " +
                            (frames.size() == 1 ? std::string("the top") : pointer());
                    return false;
                }
        }
        // The pop must come before add, so that the value lands in the parent. The parent's frame
        // still holds the key it was opened under.
        frames.pop_back();
        return add(v);
    }

    bool null() { return scalar({}); }
    bool boolean(bool b) {
        SceneValue v;
        v.kind = SceneValue::Kind::Bool;
        v.boolean = b;
        return scalar(v);
    }
    bool integer(std::int64_t n) {
        SceneValue v;
        v.kind = SceneValue::Kind::Integer;
        v.integer = n;
        return scalar(v);
    }
    bool unsignedInteger(std::uint64_t n) {
        SceneValue v;
        v.kind = SceneValue::Kind::Unsigned;
        v.unsignedInteger = n;
        return scalar(v);
    }
    bool floating(double n) {
        SceneValue v;
        v.kind = SceneValue::Kind::Float;
        v.number = n;
        return scalar(v);
    }
    bool text(std::string_view s) {
        SceneValue v;
        v.kind = SceneValue::Kind::Text;
        v.chars = s.data();
        v.count = static_cast<std::uint32_t>(s.size());
        return scalar(v);
    }
    // Needs an open object. The view is kept until the member is added, so it must point into the
    // source or the document's blocks.
    void key(std::string_view k) { frames.back().key = k; }
};

// JSON text straight into the builder. A text without escapes stays where it is in the source;
// only escaped ones are written out again, into the document.
struct SceneDoc::Reader {
    Builder& out;
    // Kept for failAt, which counts lines from here; reading itself moves only `at`.
    const char* const begin;
    const char* const end;
    const char* at;

    bool fail(const char* where, const std::string& what) {
        return failAt(where, ": not valid JSON: ", what);
    }
    bool failAt(const char* where, const char* kind, const std::string& what) {
        if (!out.error.empty()) return false;  // the builder's own error comes first
        std::size_t line = 1;
        const char* lineStart = begin;
        for (const char* c = begin; c < where; ++c)
            if (*c == '\n') {
                ++line;
                lineStart = c + 1;
            }
        std::string e = out.name;
        e += kind;
        e += what;
        e += " at line ";
        e += std::to_string(line);
        e += ", column ";
        e += std::to_string(where - lineStart + 1);
        out.error = std::move(e);
        return false;
    }
    // Control characters and bytes outside ASCII are given as numbers to keep the message
    // printable; a byte 0xC3 reads "a byte 195".
    std::string seen() const {
        if (at >= end) return "the end of the text";
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c < 0x20 || c >= 0x7f) return "a byte " + std::to_string(c);
        return std::string("'") + *at + "'";
    }

    void skipSpace() {
        while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
    }

    bool document() {
        if (end - at >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0) at += 3;  // a byte-order mark
        if (!value()) return false;
        skipSpace();
        return at == end || fail(at, "expected the end of the text, found " + seen());
    }

    // Picks the reader by the first character. Whatever opens no other kind goes to number(),
    // which also reports characters that start no value at all.
    bool value() {
        skipSpace();
        if (at == end) return fail(at, "expected a value, found the end of the text");
        switch (*at) {
            case '{': return object();
            case '[': return list();
            case '"': {
                std::string_view s;
                return string(s) && out.text(s);
            }
            case 't': return word("true") && out.boolean(true);
            case 'f': return word("false") && out.boolean(false);
            case 'n': return word("null") && out.null();
            default: return number();
        }
    }

    // Compares just the word's own length. In "truex" the word is accepted and the caller then
    // fails on the x, where it expects a comma, a closing bracket or the end.
    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end - at) < w.size() || std::string_view(at, w.size()) != w)
            return fail(at, "expected a value, found " + seen());
        at += w.size();
        return true;
    }

    // Steps over `c` when it comes next.
    bool skip(char c) {
        if (at == end || *at != c) return false;
        ++at;
        return true;
    }

    // The empty object is handled before the loop, so after a comma another key is required and
    // {"a":1,} fails at the brace.
    bool object() {
        ++at;
        if (!out.open(false)) return false;
        skipSpace();
        if (skip('}')) return out.close();
        for (;;) {
            skipSpace();
            if (at == end || *at != '"') return fail(at, "expected a key in quotes, found " + seen());
            std::string_view k;
            if (!string(k)) return false;
            out.key(k);
            skipSpace();
            if (!skip(':')) return fail(at, "expected ':' after a key, found " + seen());
            if (!value()) return false;
            skipSpace();
            if (skip(',')) continue;
            if (skip('}')) return out.close();
            return fail(at, "expected ',' or '}' in an object, found " + seen());
        }
    }

    // As in object(), a comma must be followed by a value: [1,] fails in number(), which finds the
    // bracket.
    bool list() {
        ++at;
        if (!out.open(true)) return false;
        skipSpace();
        if (skip(']')) return out.close();
        for (;;) {
            if (!value()) return false;
            skipSpace();
            if (skip(',')) continue;
            if (skip(']')) return out.close();
            return fail(at, "expected ',' or ']' in a list, found " + seen());
        }
    }

    // The length of the well-formed UTF-8 character at `c`, or 0.
    static int utf8Length(const unsigned char* c, const unsigned char* stop) {
        // Checks the bounds before reading, so a character cut off by the end of the text counts
        // as malformed.
        const auto follows = [&](int i, unsigned lo, unsigned hi) { return c + i < stop && c[i] >= lo && c[i] <= hi; };
        const unsigned b = c[0];
        if (b >= 0xC2 && b <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
        if (b >= 0xE0 && b <= 0xEF) {
            const unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;  // no overlong forms, no surrogates
            return follows(1, lo, hi) && follows(2, 0x80, 0xBF) ? 3 : 0;
        }
        if (b >= 0xF0 && b <= 0xF4) {
            const unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
            return follows(1, lo, hi) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    // A quoted text at `at`; `s` points into the source unless it holds escapes.
    bool string(std::string_view& s) {
        // The first pass finds the closing quote and checks the bytes; a second one runs only when
        // there was a backslash. `open` is remembered so that an unclosed text is reported where
        // it starts.
        const char* const open = at++;
        const char* c = at;
        bool escaped = false;
        while (c < end && *c != '"') {
            const unsigned char b = static_cast<unsigned char>(*c);
            if (b == '\\') {
                escaped = true;
                // Steps over the escaped character too, so that \" does not end the text. A
                // backslash as the very last byte moves by one, to keep c from passing `end`.
                c += c + 1 < end ? 2 : 1;
            } else if (b < 0x20) {
                return fail(c, "a control character in a text (written as an escape, it can be kept)");
            } else if (b < 0x80) {
                ++c;
            } else if (const int n = utf8Length(reinterpret_cast<const unsigned char*>(c), reinterpret_cast<const unsigned char*>(end))) {
                c += n;
            } else {
                return fail(c, "a text that is not valid UTF-8");
            }
        }
        if (c >= end) return fail(open, "a text with no closing quote");
        // The length is stored in SceneValue::count, which is filled from 32 bits.
        if (static_cast<std::size_t>(c - at) > UINT32_MAX) return fail(open, "a text longer than 4 GB");
        if (!escaped) {
            s = std::string_view(at, static_cast<std::size_t>(c - at));
            at = c + 1;
            return true;
        }
        // Unescaped, a text never grows.
        char* const into = static_cast<char*>(out.doc.allocate(static_cast<std::size_t>(c - at) + 1));
        char* w = into;
        while (at < c) {
            if (*at != '\\') {
                *w++ = *at++;
                continue;
            }
            // Moves both `at` and `w` past the escape. The first pass made sure that a character
            // follows the backslash.
            if (!unescape(w)) return false;
        }
        *w = '\0';
        s = std::string_view(into, static_cast<std::size_t>(w - into));
        at = c + 1;
        return true;
    }

    bool hex4(const char* from, unsigned& code) {
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = from + i < end ? from[i] : '\0';
            const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) return fail(from - 2, "\\u takes four hexadecimal digits");
            code = code * 16 + static_cast<unsigned>(d);
        }
        return true;
    }

    // One escape at `at`, written out at `w`.
    bool unescape(char*& w) {
        const char* const escape = at;
        const char e = at[1];
        at += 2;
        switch (e) {
            case '"': *w++ = '"'; return true;
            case '\\': *w++ = '\\'; return true;
            case '/': *w++ = '/'; return true;
            case 'b': *w++ = '\b'; return true;
            case 'f': *w++ = '\f'; return true;
            case 'n': *w++ = '\n'; return true;
            case 'r': *w++ = '\r'; return true;
            case 't': *w++ = '\t'; return true;
            case 'u': break;
            default: return fail(escape, "an unknown escape in a text");
        }
        unsigned code = 0;
        if (!hex4(at, code)) return false;
        at += 4;
        // A second half is consumed together with its first half below, so one met here has no
        // partner.
        if (code >= 0xDC00 && code <= 0xDFFF) return fail(escape, "the second half of a surrogate pair alone");
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (end - at < 6 || at[0] != '\\' || at[1] != 'u' || !hex4(at + 2, low) || low < 0xDC00 || low > 0xDFFF)
                return fail(escape, "the first half of a surrogate pair alone");
            at += 6;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // In UTF-8 no longer than the six characters of its escape.
        if (code < 0x80) {
            *w++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *w++ = static_cast<char>(0xC0 | (code >> 6));
            *w++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *w++ = static_cast<char>(0xE0 | (code >> 12));
            *w++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *w++ = static_cast<char>(0xF0 | (code >> 18));
            *w++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *w++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // JSON's grammar of numbers: whole ones that fit 64 bits are kept whole, as every other content reader keeps them.
    bool number() {
        const char* const first = at;
        const char* c = at;
        const bool negative = *c == '-';
        if (negative) ++c;
        // `at` has not moved yet, so seen() shows the first character: a lone minus is reported as
        // '-'.
        if (c == end || !digit(*c)) return fail(first, "expected a value, found " + seen());
        if (*c == '0' && c + 1 < end && digit(c[1])) return fail(first, "a number with a leading zero");
        std::uint64_t whole = 0;
        bool fits = true;
        for (; c < end && digit(*c); ++c) {
            const unsigned d = static_cast<unsigned>(*c - '0');
            // Tests before multiplying. 18446744073709551615 still fits; with a last digit of 6
            // the limit drops to 1844674407370955160, one below `whole`, so that number is read as
            // a double.
            if (whole > (UINT64_MAX - d) / 10) fits = false;
            whole = whole * 10 + d;
        }
        bool fraction = false;
        if (c < end && *c == '.') {
            fraction = true;
            if (++c == end || !digit(*c)) return fail(first, "a number with no digits after its point");
            while (c < end && digit(*c)) ++c;
        }
        if (c < end && (*c == 'e' || *c == 'E')) {
            fraction = true;
            if (++c < end && (*c == '+' || *c == '-')) ++c;
            if (c == end || !digit(*c)) return fail(first, "a number with no digits in its exponent");
            while (c < end && digit(*c)) ++c;
        }
        at = c;
        if (!fraction && fits && !negative) return out.unsignedInteger(whole);
        // The lowest value, -9223372036854775808, has a magnitude one above INT64_MAX and cannot
        // be made by negating an int64, so it gets its own case. Lower numbers go on to strtod.
        if (!fraction && fits && whole <= std::uint64_t(INT64_MAX) + 1)
            return out.integer(whole == std::uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(whole));
        // The source is one string, so strtod stops at its end at the latest.
        const double d = std::strtod(first, nullptr);
        // A number such as 1e999 is valid JSON but overflows to infinity, hence the different
        // wording of the error.
        if (!std::isfinite(d))
            return failAt(first, ": a value cannot be read: ", "the number " + std::string(first, c) + " is beyond a double");
        return out.floating(d);
    }
};

std::unique_ptr<SceneDoc> SceneDoc::parse(std::string text, const std::string& name, std::string& error) {
    std::unique_ptr<SceneDoc> doc(new SceneDoc);
    // The text must be in its final place before Reader takes pointers into it, because the views
    // in the values point there. Returning the unique_ptr does not move the document itself.
    doc->source_ = std::move(text);
    Builder builder{*doc, name, {}, {}, {}, {}};
    const std::string& src = doc->source_;
    Reader reader{builder, src.data(), src.data() + src.size(), src.data()};
    if (!reader.document()) {
        // `error` is written only on failure. The half-built document is dropped with all its
        // blocks.
        error = builder.error;
        return nullptr;
    }
    return doc;
}

}  // namespace eng
