#pragma once
#include <cstdint>

namespace eng {

// Seedable uniform random numbers, the same sequence on every platform for the same seed
// (the standard distributions differ between standard libraries).
class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { this->seed(seed); }
    void seed(std::uint64_t s);
    // Uniform integer in [lo, hi); lo when hi <= lo.
    int range(int lo, int hi);
    // Uniform float in [lo, hi].
    float range(float lo, float hi);
    float value() { return range(0.f, 1.f); }

private:
    std::uint64_t next();
    std::uint64_t state_ = 0;
};

}  // namespace eng
