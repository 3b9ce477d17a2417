#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// One clip being played by an `Animation` or an `Animator`: where playback is, how fast it
/// goes and how it wraps. Game code changes `speed` (0 freezes the pose where it stands) and may
/// move `time`.
///
/// Events fire when playback passes their time: once per pass, in the order passed, also across
/// a loop's wrap (an event at 0 fires again at each new loop) and on the way back of a
/// ping-pong. A state's first sample after it starts (or is rewound) fires the events at its
/// start time.
class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);

    float speed = 1.0f; ///< multiple of real playback speed; negative plays backwards
    /// Seconds into the current pass: 0..length (Loop: 0..length, PingPong: 0..2 x length, the
    /// second half being the way back).
    float time = 0.0f;
    WrapMode wrapMode; ///< starts as the clip's

    const std::string& Name() const { return m_name; }
    const AnimationClip* Clip() const { return m_clip.get(); }
    /// The clip, shared (keeps it alive while its events are being called).
    const std::shared_ptr<const AnimationClip>& SharedClip() const { return m_clip; }
    float Length() const { return m_clip ? m_clip->Length() : 0.0f; }
    /// Seconds into the clip that the pose shows (after wrapping).
    float LocalTime() const;
    float NormalizedTime() const { return Length() > 0.0f ? time / Length() : 0.0f; }
    void SetNormalizedTime(float normalized) { time = normalized * Length(); }
    bool IsPlaying() const { return m_playing; }

    // Driven by the player components.
    /// Starts playing from `time`; the next advance samples there without moving.
    void Start();
    /// Stops and rewinds to 0.
    void Stop();
    /// Back to 0; a playing state samples the start again on its next advance.
    void Rewind();
    /// Moves playback on by `deltaSeconds` x `speed` and appends the events passed to `fired`.
    /// Returns true when a Once clip reached its end (it then stops, `time` at the end).
    bool Advance(float deltaSeconds, std::vector<const AnimationEvent*>& fired);
    /// Applies the clip's curves at `LocalTime()` to the tree under `root`.
    void Sample(GameObject& root);

private:
    void CollectEvents(float from, float to, bool includeFrom, std::vector<const AnimationEvent*>& fired) const;

    std::string m_name;
    std::shared_ptr<const AnimationClip> m_clip;
    bool m_playing = false;
    bool m_fresh = false; ///< started or rewound, not yet sampled
    std::vector<Ref<GameObject>> m_targets; ///< object of each curve, found once
    GameObject* m_targetsRoot = nullptr;
};

} // namespace engine
