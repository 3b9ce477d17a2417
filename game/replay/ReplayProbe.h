#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}
class BodyCollision;

/// One hard impact of a replayed level: when, and which body zone (`BodyPlayer`, 0..11) it hit.
struct ReplayImpact {
    int frame = 0;
    int zone = 0;
};

/// Reads the ragdoll of one layout for replays: a hash of its parts' physics state, and their
/// hard impacts. The live game and a re-simulation read it at the same point of the frame (after
/// LateUpdate, before end-of-frame destruction), so equal runs give equal hashes.
class ReplayProbe {
public:
    /// Watches the active parts of `layout` (none: nothing to watch).
    void Watch(engine::GameObject* layout);
    void Clear();
    bool Watching() const { return !m_parts.empty(); }

    /// FNV-1a over every watched part's position, rotation and velocities (float bits), in a
    /// fixed order, and the impact count. Parts already gone hash as absent.
    std::uint32_t Hash() const;
    /// Hard impacts of the watched parts since `Watch`; kept once the parts are gone.
    int Impacts();
    /// As `Impacts`, and appends each new impact, with `frame`, to `out`.
    int Impacts(int frame, std::vector<ReplayImpact>* out);

private:
    struct Part {
        engine::Ref<BodyCollision> part;
        int zone = 0;
        int seen = 0;
    };
    std::vector<Part> m_parts;
    int m_impacts = 0;
};
