#pragma once
// The engine's random draws: integers uniform in [min, max) (min when max <= min), floats
// uniform in [min, max]. One generator for the process, seeded at start.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1].
    static float Value();
};

}  // namespace engine
