#pragma once
// Content files as JSON. Whatever is wrong with a file (unreadable, malformed, a number beyond a
// double, containers nested deeper than the code that walks them can follow) comes back as an
// error naming the file, never as an exception.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// Deeper nesting is refused while parsing, before any recursive code sees the value.
constexpr int kMaxJsonDepth = 256;

// Where a parse stands, as a JSON pointer, for errors: `step(i)` names level i; the middle of a
// deep path is left out.
template <class Step>
std::string shortJsonPointer(std::size_t depth, Step step) {
    constexpr std::size_t kShown = 4;
    std::string p;
    for (std::size_t i = 0; i < depth; ++i) {
        if (i == kShown && depth > 2 * kShown) {
            p += "/...";
            i = depth - kShown;
        }
        p += '/';
        p += step(i);
    }
    return p;
}

// `name` is the file the text came from, for the error.
std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& name, std::string& error);
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string& error);
// A whole file as it is on disk; nullopt when it cannot be read.
std::optional<std::string> readFileText(const std::string& path);

}  // namespace eng
