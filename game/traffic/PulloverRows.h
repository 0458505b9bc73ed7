#pragma once
// The licence check's lines: what the officer says, what the driver answers and, on most rows,
// the licence card the driver hands over. The drivers' names are scene content, not here.
#include <array>

namespace game {

struct PulloverRow {
    const char* officer;
    const char* answer;
    bool card;  // the driver shows a licence
    const char* homeCity;
    const char* age;
    const char* validUntil;
};

inline constexpr int kPulloverRowCount = 10;
using PulloverRows = std::array<PulloverRow, kPulloverRowCount>;

// Row n of the game is index n - 1.
const PulloverRows& englishPulloverRows();
const PulloverRows& turkishPulloverRows();

}  // namespace game
