#include "game/flow/NumberFormat.h"

namespace game {

std::string formatAmount(std::int32_t value) {
    // Widened first: the lowest integer has no positive counterpart in 32 bits.
    const std::int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return wide < 0 ? "-" + out : out;
}

}  // namespace game
