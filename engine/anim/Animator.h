#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A simple state player: a set of states (each a clip), one of which plays at a time, starting
/// with the default state. A state whose clip does not loop holds its last pose at the end, or
/// goes on to its `next` state when it has one. `speed` scales the whole player (0 holds the
/// pose). Disabling the component freezes it where it is and enabling resumes; when its object
/// is deactivated it starts over from the default state the next time it is active.
class Animator final : public Component, public AnimationPlayer {
    TD_COMPONENT(Animator)
public:
    std::vector<AnimationClip*> clips; ///< authored states, each named after its clip
    std::string defaultState; ///< empty: the first state
    float speed = 1.0f;
    bool useUnscaledTime = false;

    void Fields(FieldVisitor& visitor) override;

    /// Adds a state named `name` (empty: the clip's name) that goes on to `next` at its end.
    AnimationState& AddState(std::shared_ptr<const AnimationClip> clip, std::string name = {}, std::string next = {});
    AnimationState& AddState(const AnimationClip* asset, std::string name = {}, std::string next = {});

    /// Switches to `state` at `normalizedTime` (0..1 of its length). With the default (negative)
    /// time, a state already playing goes on and another one starts from its beginning.
    /// False, with an error in the log, when there is no such state.
    bool Play(std::string_view state, float normalizedTime = -1.0f);
    bool HasState(std::string_view state) const;
    /// The state now playing (or holding its end), or nullptr before the first one starts (the
    /// default state starts on the first frame after the animator is enabled).
    AnimationState* CurrentState();
    /// Name of the current state; empty when none.
    std::string CurrentStateName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }

    void OnEnable() override;
    void OnDisable() override;

    bool UsesUnscaledTime() const override { return useUnscaledTime; }
    void Tick(float deltaSeconds) override;

private:
    struct Entry {
        std::unique_ptr<AnimationState> state;
        std::string next;
    };
    void TakeAuthoredClips();
    int IndexOf(std::string_view state) const;
    void Enter(int index, float normalizedTime);
    void EnterDefault();

    std::vector<Entry> m_states;
    std::size_t m_authoredTaken = 0;
    int m_current = -1;
    bool m_reportedDefault = false;
};

} // namespace engine
