#pragma once

#include <cstdint>

namespace engine {

/// The whole state of the game's generator: taken and put back, it replays the same draws.
struct RandomState {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
};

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
    /// The generator's state now; `SetState` with it makes the draws that followed it again.
    static RandomState GetState();
    static void SetState(RandomState state);
};

} // namespace engine
