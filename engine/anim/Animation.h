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

/// Plays named clips on its object's tree. One clip plays at a time: `Play` stops the others.
/// Each clip has a state with its own speed (`animation["Rotation"].speed = 0` freezes that clip
/// where it stands). Playback follows game time (scaled) unless `useUnscaledTime`; the
/// animation system advances it after every Update (see `AddAnimation`).
///
/// With `playAutomatically`, the default clip starts from its beginning each time the component
/// becomes enabled and active, unless a clip was played by then: the start happens on the first
/// frame the component is advanced, so clips added right after AddComponent count. Deactivation (or disabling the
/// component) stops and rewinds all clips; the pose stays as last sampled.
class Animation final : public Component, public AnimationPlayer {
    TD_COMPONENT(Animation)
public:
    std::vector<AnimationClip*> clips; ///< authored clips (assets); code adds more with AddClip
    std::string defaultClip; ///< clip name played automatically; empty: the first clip
    bool playAutomatically = true;
    bool useUnscaledTime = false;

    void Fields(FieldVisitor& visitor) override;

    /// Adds a clip under `name` (empty: the clip's own name) and returns its state. A clip added
    /// under a name already in use replaces that state.
    AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    /// As above for a clip owned by the asset database.
    AnimationState& AddClip(const AnimationClip* asset, std::string name = {});

    /// Plays the clip `name`: the other clips stop; a clip already playing goes on where it is
    /// (rewind it first to start over); a stopped one starts from its `time` (0 after Stop).
    /// False, with an error in the log, when there is no such clip.
    bool Play(std::string_view name);
    /// Plays the default clip.
    bool Play();
    /// Stops every clip and rewinds it.
    void Stop();
    void Stop(std::string_view name);
    /// Moves every clip (or one) back to its start without stopping it.
    void Rewind();
    void Rewind(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

    /// The state of clip `name`, or nullptr.
    AnimationState* GetState(std::string_view name);
    /// The state of clip `name`. A missing clip logs an error and gives a spare state whose
    /// changes go nowhere.
    AnimationState& operator[](std::string_view name);
    std::size_t ClipCount() const;

    /// Applies the playing clips' current poses now, without moving time.
    void Sample();

    void OnEnable() override;
    void OnDisable() override;

    bool UsesUnscaledTime() const override { return useUnscaledTime; }
    void Tick(float deltaSeconds) override;

private:
    void TakeAuthoredClips();
    std::string DefaultName();

    std::vector<std::unique_ptr<AnimationState>> m_states;
    std::size_t m_authoredTaken = 0;
    bool m_autoPlayPending = false;
    AnimationState m_spare{"", nullptr};
};

} // namespace engine
