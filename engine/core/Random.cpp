/*
 * Steps one 64-bit state per draw and shapes the result into integers or floats, so a sequence
 * depends only on the seed and the calls made.
 */
#include "engine/core/Random.h"

namespace eng {

void Random::seed(std::uint64_t s) { state_ = s; }

// splitmix64: small, fast and good enough for gameplay randomness.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, since hi - lo can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::range(float lo, float hi) {
    // The top 53 bits fit a double exactly; dividing by their maximum lets hi be reached.
    const double unit = static_cast<double>(next() >> 11) / static_cast<double>((1ULL << 53) - 1);
    return static_cast<float>(lo + (hi - lo) * unit);
}

}  // namespace eng
