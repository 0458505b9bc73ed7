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

// `name` is the file the text came from, for the error.
std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& name, std::string& error);
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string& error);
// A whole file as it is on disk; nullopt when it cannot be read.
std::optional<std::string> readFileText(const std::string& path);

}  // namespace eng
