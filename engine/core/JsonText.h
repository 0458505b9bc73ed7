#pragma once
// JSON written out as text.
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

// j on one line. Text that is not valid UTF-8, as a damaged save file can hold, is written with
// U+FFFD in place of each bad byte instead of failing.
std::string jsonText(const nlohmann::json& j);

}  // namespace eng
