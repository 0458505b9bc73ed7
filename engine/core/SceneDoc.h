#pragma once
// Scene and prefab files read into one compact document: JSON's kinds of value, with every list
// and object of a file in a few large blocks that the document owns, and its texts pointing into
// the source text it keeps. Nothing is copied or freed value by value: the loader points into
// documents while it expands prefabs, and dropping a document frees a handful of blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct SceneValue {
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, Text, List, Object };
    struct Member;

    Kind kind = Kind::Null;
    std::uint32_t count = 0;  // characters of a text, items of a list, members of an object
    union {
        bool boolean;
        std::int64_t integer;
        std::uint64_t unsignedInteger;
        double number;
        const char* chars;
        const SceneValue* items;
        const Member* members;
    };

    SceneValue() : integer(0) {}

    bool isNull() const { return kind == Kind::Null; }
    bool isBool() const { return kind == Kind::Bool; }
    bool isInteger() const { return kind == Kind::Integer || kind == Kind::Unsigned; }
    bool isNumber() const { return isInteger() || kind == Kind::Float; }
    bool isText() const { return kind == Kind::Text; }
    bool isList() const { return kind == Kind::List; }
    bool isObject() const { return kind == Kind::Object; }

    std::string_view text() const { return isText() ? std::string_view(chars, count) : std::string_view(); }
    double asDouble() const;  // of a number
    std::size_t size() const { return isList() || isObject() ? count : 0; }
    // The items of a list (none for anything else).
    const SceneValue* begin() const { return isList() ? items : nullptr; }
    const SceneValue* end() const { return isList() ? items + count : nullptr; }
    const SceneValue& operator[](std::size_t i) const { return items[i]; }
    // The members of an object, in the file's order (none for anything else).
    const Member* membersBegin() const { return isObject() ? members : nullptr; }
    const Member* membersEnd() const;
    // nullptr when this is not an object or has no such member.
    const SceneValue* find(std::string_view key) const;
};

struct SceneValue::Member {
    std::string_view key;
    SceneValue value;
};

inline const SceneValue::Member* SceneValue::membersEnd() const { return isObject() ? members + count : nullptr; }

// "a text", "a list", ...: for errors.
std::string describeJsonType(const SceneValue& v);

class SceneDoc {
public:
    static constexpr int kMaxDepth = 256;  // the same limit as every other content file

    // nullptr, with an error naming `name`, when the text is not valid JSON, nests deeper than
    // kMaxDepth or holds a key twice in one object.
    static std::unique_ptr<SceneDoc> parse(std::string text, const std::string& name, std::string& error);

    const SceneValue& root() const { return root_; }
    const std::string& source() const { return source_; }  // the text it was read from

    SceneDoc(const SceneDoc&) = delete;
    SceneDoc& operator=(const SceneDoc&) = delete;

private:
    SceneDoc() = default;
    struct Builder;
    struct Reader;
    // Room for `bytes` that lives as long as the document.
    void* allocate(std::size_t bytes);

    std::string source_;
    SceneValue root_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t left_ = 0;  // free bytes at the end of the last block
};

}  // namespace eng
