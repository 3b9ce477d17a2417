// The physics, pinned: one recorded level (fixed seed, map and push) must end with every body at
// the same bits of position, rotation and velocity as when the golden hash below was recorded.
// Determinism between two runs is DeterminismTest's; this one catches a change of the physics
// itself (the rig, the world settings, the step, the engine's bridge to Box2D) that a player
// would feel, so that such a change is made on purpose.
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/LevelRun.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace reliability {
namespace {

// Recorded with the run below. The same on GCC -O2 (the release build) and clang -O1 with
// ASan/UBSan (scripts/sanitize): Box2D is the one system library in both, and our own float code
// is plain SSE2 arithmetic (no fused multiply-add on the x86-64 baseline) either way.
constexpr std::uint64_t kGoldenHash = 0xD2946E27425F010EULL;

/// FNV-1a over the bit patterns of every value, so a change in the last bit of a float shows.
class BitHash {
public:
    void Add(std::uint32_t word)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            m_hash ^= (word >> shift) & 0xFFu;
            m_hash *= 0x100000001B3ULL;
        }
    }
    void Add(float value) { Add(std::bit_cast<std::uint32_t>(value)); }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ULL;
};

std::string Hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llXULL", static_cast<unsigned long long>(value));
    return text;
}

TEST(GoldenHash, ARecordedLevelEndsWithEveryBodyOnTheRecordedBits)
{
    engine::AssetDatabase::Instance().SetRoot(TD_SOURCE_ASSETS);
    LevelRun::RegisterTypes();
    RegisterHazardsComponents(); // map 1 holds hazards, which LevelRun leaves to its caller
    LevelRun run;
    LevelRunOptions options;
    options.map = 0;
    options.force = 5000;
    options.seed = 12;
    options.timeoutSeconds = 6.0f; // mid-tumble: the bodies still move, so every step counts
    const LevelRunResult result = run.Run(options);
    ASSERT_GT(result.frames, 0) << "the level did not spawn";

    BitHash hash;
    int bodies = 0;
    for (const engine::Rigidbody2D* body : engine::FindObjectsOfType<engine::Rigidbody2D>()) {
        const engine::Vector2 position = body->Position();
        const engine::Vector2 velocity = body->Velocity();
        hash.Add(position.x);
        hash.Add(position.y);
        hash.Add(body->Rotation());
        hash.Add(velocity.x);
        hash.Add(velocity.y);
        hash.Add(body->AngularVelocity());
        ++bodies;
    }
    hash.Add(static_cast<std::uint32_t>(bodies));
    ASSERT_GE(bodies, 12) << "the ragdoll's twelve parts are not all there";

    EXPECT_EQ(hash.Value(), kGoldenHash)
        << "The physics changed: map 1, push 5000, seed 12 no longer ends where it was recorded (" << bodies
        << " bodies, " << result.frames << " frames, " << result.hardImpacts << " hard impacts).\n"
        << "If the change is meant (a retuned rig, world or step), record it: set kGoldenHash in "
        << "tests/reliability/GoldenHashTest.cpp to " << Hex(hash.Value()) << " and say why in the commit.\n"
        << "If it is not, something altered the simulation by accident.";
}

} // namespace
} // namespace reliability
