/*
 * Draws numbers from one shared generator, so each draw shifts those that follow, and InitState
 * makes a sequence repeatable.
 */
#include "platform/engine/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}
}  // namespace

void Random::InitState(uint64_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 lets t reach both 0 and 1.
    float t = static_cast<float>(Generator()() >> 40) / static_cast<float>((1ull << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::Value() { return Range(0.f, 1.f); }

}  // namespace engine
