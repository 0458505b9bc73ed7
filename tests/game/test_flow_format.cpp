/*
 * Checks how amounts are written with thousands separators across the whole 32-bit range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/flow/NumberFormat.h"

namespace {

struct AmountCase {
    std::int32_t value;
    const char* text;
};

TEST(FormatAmount, GroupsThousandsWithCommas) {
    // -999 shows that the sign is not counted as a digit, and INT32_MIN has a magnitude that does
    // not fit in int32_t.
    const std::vector<AmountCase> cases = {
        {0, "0"},           {7, "7"},
        {999, "999"},       {1000, "1,000"},
        {50000, "50,000"},  {100000, "100,000"},
        {1234567, "1,234,567"}, {-1234, "-1,234"},
        {-999, "-999"},     {INT32_MAX, "2,147,483,647"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const AmountCase& c : cases) EXPECT_EQ(game::formatAmount(c.value), c.text) << c.value;
}

}  // namespace
