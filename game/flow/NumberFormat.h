#pragma once
#include <cstdint>
#include <string>

namespace game {

// An amount in the format "#,##0": thousands grouped with commas, no decimals ("50,000").
std::string formatAmount(std::int32_t value);

}  // namespace game
