#pragma once

#include <cstdint>

namespace engine {

/// The game's seeded randomness. The same seed gives the same sequence on the same build, so a
/// seeded scenario gives the same output every run.
class Random {
public:
    static void InitState(std::uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float Value();
    static std::uint32_t NextBits();
};

} // namespace engine
