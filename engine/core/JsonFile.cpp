#include "engine/core/JsonFile.h"

#include <fstream>
#include <vector>

namespace eng {

using nlohmann::json;

namespace {

struct TooDeep {
    std::string pointer;
};

bool refuseTooDeep(int depth, json::parse_event_t event, json&) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && depth >= kMaxJsonDepth) throw TooDeep{};
    return true;
}

// The same refusal, following the parse as a JSON pointer to say where the nesting went too deep;
// slower, so only used once a file is known to be refused.
class PlaceOfTooDeep {
public:
    bool operator()(int depth, json::parse_event_t event, json& parsed) {
        using Event = json::parse_event_t;
        switch (event) {
            case Event::key: frames_.back().key = parsed.get_ref<const std::string&>(); break;
            case Event::object_start:
            case Event::array_start:
                enterElement();
                if (depth >= kMaxJsonDepth) throw TooDeep{pointer()};
                frames_.push_back({event == Event::array_start, -1, {}});
                break;
            case Event::object_end:
            case Event::array_end: frames_.pop_back(); break;
            case Event::value: enterElement(); break;
        }
        return true;
    }

private:
    struct Frame {
        bool array;
        long index;
        std::string key;
    };
    void enterElement() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }
    // The pointer of the container being opened, its middle left out when long.
    std::string pointer() const {
        return shortJsonPointer(frames_.size(), [this](std::size_t i) {
            return frames_[i].array ? std::to_string(frames_[i].index) : frames_[i].key;
        });
    }
    std::vector<Frame> frames_;
};

std::string placeOfTooDeep(const std::string& text) {
    try {
        const json parsed = json::parse(text, PlaceOfTooDeep());  // refused, as the first parse was
    } catch (const TooDeep& e) {
        return e.pointer;
    }
    return "";
}

}  // namespace

std::optional<json> parseJson(const std::string& text, const std::string& name, std::string& error) {
    try {
        return json::parse(text, refuseTooDeep);
    } catch (const TooDeep&) {
        error = name + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + placeOfTooDeep(text);
    } catch (const json::parse_error& e) {
        error = name + ": not valid JSON: " + e.what();
    } catch (const json::exception& e) {
        error = name + ": a value cannot be read: " + e.what();
    }
    return std::nullopt;
}

std::optional<std::string> readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    // One read into a string sized up front: streaming through a string buffer grows and copies it.
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return std::nullopt;
    return text;
}

std::optional<json> readJsonFile(const std::string& path, std::string& error) {
    const std::optional<std::string> text = readFileText(path);
    if (!text) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return parseJson(*text, path, error);
}

}  // namespace eng
