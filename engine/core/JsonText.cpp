/*
 * Serialises through the library's dump, without indentation and with non-ASCII characters left
 * unescaped.
 */
#include "engine/core/JsonText.h"

namespace eng {

std::string jsonText(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eng
