#pragma once

#include "engine/core/Component.h"

/// What a hard impact feels like beyond its coins: a short hit-stop (slowed time) and a small
/// shake of the main view, both scaled by the impact's energy and both off under the reduced
/// motion setting (`GameData::ReduceMotion`). Lives on the game manager's object.
///
/// Neither can stack into a stall: a hit-stop never lengthens one that runs, the next may start
/// only `kCooldown` seconds after the last ended, and the stop runs on real time, so slowed
/// time cannot prolong it. It slows only normal-speed play (time scale 1): under the slow-motion
/// keys it does nothing, and when something else sets the time scale while it runs (the skip, the
/// win screen, the keys) that setting stands and the stop ends without touching it. The rules of
/// play see only a time scale, as with the slow-motion keys: the same physics steps, run over
/// more frames.
class HitFeedback : public engine::Component {
    TD_COMPONENT(HitFeedback)
public:
    static constexpr float kStopScale = 0.15f; ///< time scale during a hit-stop
    static constexpr float kShortestStop = 0.06f; ///< real seconds, at the threshold energy
    static constexpr float kLongestStop = 0.10f; ///< real seconds, at `kFullEnergy` and above
    static constexpr float kCooldown = 0.3f; ///< real seconds after a stop before the next
    static constexpr float kFullEnergy = 4.0f; ///< multiple of the threshold for the strongest feedback
    static constexpr float kShakeLeast = 0.25f; ///< world units, at the threshold energy
    static constexpr float kShakeMost = 0.9f; ///< world units, at `kFullEnergy`
    static constexpr float kShakeSeconds = 0.25f;

    /// A hard impact of `energy` against `threshold` (both kinetic energies).
    void HardImpact(float energy, float threshold);
    /// 0 at the threshold, 1 at `kFullEnergy` times it and above.
    static float Strength(float energy, float threshold);
    bool Stopping() const { return m_stopLeft > 0.0f; }

    void Update() override;
    void OnDisable() override;

private:
    void EndStop();

    float m_stopLeft = 0.0f; ///< real seconds of the running stop
    float m_cooldownLeft = 0.0f; ///< real seconds until another may start
};
