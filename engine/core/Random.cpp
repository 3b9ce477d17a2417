/*
 * Draws pseudo-random numbers from two 64-bit words kept per context. Seeding or restoring sets
 * both words. NextBits advances them, and the integer and float draws are built on it, so each
 * such draw moves the one shared sequence and the order of calls decides the results.
 */
#include "engine/core/Random.h"

#include "engine/core/Context.h"

namespace engine {
namespace {

// xorshift128+: small, fast and the same on every compiler (unlike std:: distributions).
struct State {
    // Non-zero, because xorshift started from two zero words yields zeros for ever.
    std::uint64_t a = 0x9E3779B97F4A7C15ull;
    std::uint64_t b = 0xBF58476D1CE4E5B9ull;
};

// Each context draws from its own sequence: a test's seed is not disturbed by another's draws.
State& Generator()
{
    return Context::Current().Services().Get<State>();
}

std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

void Random::InitState(std::uint32_t seed)
{
    std::uint64_t x = seed;
    // SplitMix advances x through its reference, so the two words differ though they come from one
    // seed.
    Generator().a = SplitMix(x);
    Generator().b = SplitMix(x);
}

RandomState Random::GetState()
{
    return RandomState{Generator().a, Generator().b};
}

void Random::SetState(RandomState state)
{
    Generator().a = state.a;
    Generator().b = state.b;
}

std::uint32_t Random::NextBits()
{
    State& s = Generator();
    std::uint64_t x = s.a;
    const std::uint64_t y = s.b;
    s.a = y;
    x ^= x << 23;
    s.b = x ^ y ^ (x >> 17) ^ (y >> 26);
    return static_cast<std::uint32_t>((s.b + y) >> 32);
}

int Random::Range(int minInclusive, int maxExclusive)
{
    // An empty range returns before drawing, so it leaves the sequence where it was.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first: INT_MIN to INT_MAX would overflow an int. The draw then scales by its high
    // half: for Range(0, 6), a draw of 0x80000000 gives 3.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(
        minInclusive + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextBits()) * span) >> 32));
}

float Random::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value()
{
    return static_cast<float>(NextBits()) / 4294967295.0f;
}

} // namespace engine
