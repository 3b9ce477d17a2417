/*
 * Turns the ragdoll's physics state into one 32-bit number and counts its hard impacts by polling.
 * Watch notes the parts and their impact counters; Impacts then adds what each counter has gained
 * since the last call. Hash mixes in that running total, so callers run Impacts before Hash.
 */
#include "game/replay/ReplayProbe.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/play/BodyCollision.h"

#include <bit>

namespace {

constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

void Mix(std::uint32_t& hash, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i) {
        // Shifting takes the low byte first whatever the machine's byte order: 0xDEAD feeds AD,
        // DE, 00, 00.
        hash ^= (word >> (8 * i)) & 0xFFu;
        hash *= kFnvPrime;
    }
}

void Mix(std::uint32_t& hash, float value)
{
    Mix(hash, std::bit_cast<std::uint32_t>(value));
}

} // namespace

void ReplayProbe::Watch(engine::GameObject* layout)
{
    Clear();
    if (layout == nullptr) {
        return;
    }
    for (BodyCollision* part : layout->GetComponentsInChildren<BodyCollision>()) {
        m_parts.push_back({engine::Ref<BodyCollision>(part), static_cast<int>(part->body), part->hardImpacts});
    }
}

void ReplayProbe::Clear()
{
    m_parts.clear();
    m_impacts = 0;
}

std::uint32_t ReplayProbe::Hash() const
{
    std::uint32_t hash = kFnvOffset;
    for (const Part& entry : m_parts) {
        const BodyCollision* part = entry.part.Get();
        const engine::Rigidbody2D* body = part != nullptr ? part->rb.Get() : nullptr;
        if (body == nullptr) {
            // A marker holds the missing part's place, so which part is gone still affects the
            // hash.
            Mix(hash, 0xDEADu);
            continue;
        }
        const engine::Vector2 position = body->Position();
        const engine::Vector2 velocity = body->Velocity();
        Mix(hash, position.x);
        Mix(hash, position.y);
        Mix(hash, body->Rotation());
        Mix(hash, velocity.x);
        Mix(hash, velocity.y);
        Mix(hash, body->AngularVelocity());
    }
    Mix(hash, static_cast<std::uint32_t>(m_impacts));
    return hash;
}

int ReplayProbe::Impacts()
{
    return Impacts(0, nullptr);
}

int ReplayProbe::Impacts(int frame, std::vector<ReplayImpact>* out)
{
    for (Part& entry : m_parts) {
        const BodyCollision* part = entry.part.Get();
        if (part == nullptr) {
            continue;
        }
        // A counter that went from 2 to 5 gives three impacts with the same frame; a repeated call
        // adds none.
        for (; entry.seen < part->hardImpacts; ++entry.seen) {
            ++m_impacts;
            if (out != nullptr) {
                out->push_back({frame, entry.zone});
            }
        }
    }
    return m_impacts;
}
