#include "engine/core/SceneDoc.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"

namespace eng {

static_assert(SceneDoc::kMaxDepth == kMaxJsonDepth, "scene files nest as deep as other content files");

double SceneValue::asDouble() const {
    switch (kind) {
        case Kind::Integer: return static_cast<double>(integer);
        case Kind::Unsigned: return static_cast<double>(unsignedInteger);
        case Kind::Float: return number;
        default: return 0;
    }
}

const SceneValue* SceneValue::find(std::string_view key) const {
    for (const Member* m = membersBegin(); m != membersEnd(); ++m)
        if (m->key == key) return &m->value;
    return nullptr;
}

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

void* SceneDoc::allocate(std::size_t bytes) {
    constexpr std::size_t kBlock = 256 * 1024;
    constexpr std::size_t kAlign = alignof(SceneValue::Member);
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    if (bytes > kBlock / 4) {  // a huge text or list gets a block of its own
        std::unique_ptr<std::byte[]> big(new std::byte[bytes]);
        void* at = big.get();
        blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, std::move(big));  // the block being filled stays last
        return at;
    }
    if (bytes > left_) {
        blocks_.emplace_back(new std::byte[kBlock]);
        left_ = kBlock;
    }
    void* at = blocks_.back().get() + (kBlock - left_);
    left_ -= bytes;
    return at;
}

// Takes nlohmann's parse events and lays each finished list or object out in one piece of the
// document; the items of the containers still open wait in two scratch stacks.
struct SceneDoc::Builder {
    using json = nlohmann::json;

    SceneDoc& doc;
    std::string name;  // of the file, for errors
    std::string error;
    struct Frame {
        bool list;
        std::size_t start;  // of its items in `items` or its members in `members`
        long index = -1;    // of the item being read, in a list
        std::string_view key;  // of the member being read, in an object
    };
    std::vector<Frame> frames;
    std::vector<SceneValue> items;
    std::vector<SceneValue::Member> members;

    std::string_view keep(const std::string& s) {
        char* at = static_cast<char*>(doc.allocate(s.size() + 1));
        std::memcpy(at, s.data(), s.size());
        at[s.size()] = '\0';
        return {at, s.size()};
    }

    // Where the container being read sits, as a JSON pointer; its middle left out when long.
    std::string pointer() const {
        return shortJsonPointer(frames.size(), [this](std::size_t i) {
            return frames[i].list ? std::to_string(frames[i].index) : std::string(frames[i].key);
        });
    }

    bool add(const SceneValue& v) {
        if (frames.empty())
            doc.root_ = v;
        else if (frames.back().list)
            items.push_back(v);
        else
            members.push_back({frames.back().key, v});
        return true;
    }
    void enterItem() {
        if (!frames.empty() && frames.back().list) ++frames.back().index;
    }
    bool scalar(SceneValue v) {
        enterItem();
        return add(v);
    }
    bool open(bool list) {
        enterItem();
        if (frames.size() >= static_cast<std::size_t>(kMaxDepth)) {
            error = name + ": nested deeper than " + std::to_string(kMaxDepth) + " levels at " + pointer();
            return false;
        }
        frames.push_back({list, list ? items.size() : members.size()});
        return true;
    }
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
        std::vector<std::string_view> keys(n);
        for (std::size_t i = 0; i < n; ++i) keys[i] = m[i].key;
        std::sort(keys.begin(), keys.end());
        const auto same = std::adjacent_find(keys.begin(), keys.end());
        return same == keys.end() ? std::string_view() : *same;
    }
    bool close() {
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
        frames.pop_back();
        return add(v);
    }

    // nlohmann's SAX interface.
    bool null() { return scalar({}); }
    bool boolean(bool b) {
        SceneValue v;
        v.kind = SceneValue::Kind::Bool;
        v.boolean = b;
        return scalar(v);
    }
    bool number_integer(json::number_integer_t n) {
        SceneValue v;
        v.kind = SceneValue::Kind::Integer;
        v.integer = n;
        return scalar(v);
    }
    bool number_unsigned(json::number_unsigned_t n) {
        SceneValue v;
        v.kind = SceneValue::Kind::Unsigned;
        v.unsignedInteger = n;
        return scalar(v);
    }
    bool number_float(json::number_float_t n, const json::string_t&) {
        SceneValue v;
        v.kind = SceneValue::Kind::Float;
        v.number = n;
        return scalar(v);
    }
    bool string(json::string_t& s) {
        if (s.size() > UINT32_MAX) {
            error = name + ": a text longer than 4 GB";
            return false;
        }
        SceneValue v;
        v.kind = SceneValue::Kind::Text;
        const std::string_view kept = keep(s);
        v.chars = kept.data();
        v.count = static_cast<std::uint32_t>(kept.size());
        return scalar(v);
    }
    bool binary(json::binary_t&) { return false; }  // never in JSON text
    bool start_object(std::size_t) { return open(false); }
    bool key(json::string_t& k) {
        frames.back().key = keep(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Ids below 200 are the text's syntax; the rest (a number beyond a double) its values.
        error = name + (e.id < 200 ? ": not valid JSON: " : ": a value cannot be read: ") + e.what();
        return false;
    }
};

std::unique_ptr<SceneDoc> SceneDoc::parse(std::string text, const std::string& name, std::string& error) {
    std::unique_ptr<SceneDoc> doc(new SceneDoc);
    doc->source_ = std::move(text);
    Builder builder{*doc, name, {}, {}, {}, {}};
    if (!nlohmann::json::sax_parse(doc->source_, &builder)) {
        error = builder.error.empty() ? name + ": not valid JSON" : builder.error;
        return nullptr;
    }
    return doc;
}

}  // namespace eng
