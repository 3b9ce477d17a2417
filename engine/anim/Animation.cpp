/*
 * Keeps one heap-held state per clip name and drives those states frame by frame. Authored clips
 * become states lazily: lookups by name, the default choice and Tick first pull in entries not yet
 * taken, so the list may be filled after construction. Enabling registers the component with the
 * animation system and only marks the automatic start, which the next Tick carries out. Tick then
 * advances the playing states, applies their poses, and runs the collected events last, because an
 * event's code may change clips or destroy the component.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"

namespace engine {

void Animation::Fields(FieldVisitor& visitor)
{
    visitor.Field("clips", clips);
    visitor.Field("defaultClip", defaultClip);
    visitor.Field("playAutomatically", playAutomatically);
    visitor.Field("useUnscaledTime", useUnscaledTime);
}

void Animation::TakeAuthoredClips()
{
    // Authored clips can be set after construction (templates fill fields later); take the new ones.
    while (m_authoredTaken < clips.size()) {
        // The index moves on before the null test, so an empty entry is passed over once. Entries
        // below the index are not read again.
        const AnimationClip* asset = clips[m_authoredTaken++];
        if (asset != nullptr) {
            AddClip(asset);
        }
    }
}

AnimationState& Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name)
{
    if (name.empty() && clip) {
        name = clip->name;
    }
    // The name is copied rather than moved because the search below still compares against it.
    auto state = std::make_unique<AnimationState>(name, std::move(clip));
    for (auto& existing : m_states) {
        if (existing->Name() == name) {
            // Replacing in place keeps the position, which decides the first clip in DefaultName,
            // but destroys the old state: pointers and references to it end here.
            existing = std::move(state);
            return *existing;
        }
    }
    m_states.push_back(std::move(state));
    return *m_states.back();
}

AnimationState& Animation::AddClip(const AnimationClip* asset, std::string name)
{
    // The asset database owns the clip for the whole run: share it without owning it.
    return AddClip(
        std::shared_ptr<const AnimationClip>(std::shared_ptr<const AnimationClip>(), asset), std::move(name));
}

AnimationState* Animation::GetState(std::string_view name)
{
    TakeAuthoredClips();
    for (auto& state : m_states) {
        if (state->Name() == name) {
            return state.get();
        }
    }
    return nullptr;
}

AnimationState& Animation::operator[](std::string_view name)
{
    if (AnimationState* state = GetState(name)) {
        return *state;
    }
    Debug::LogError("Animation on " + gameObject().Name() + ": no clip named \"" + std::string(name) + "\"");
    // Resetting on each miss drops whatever a caller wrote to the spare after an earlier one.
    m_spare = AnimationState("", nullptr);
    return m_spare;
}

std::size_t Animation::ClipCount() const
{
    // A const method cannot take pending clips, so it adds their number: with 2 of 3 authored
    // entries taken, 2 + (3 - 2) = 3.
    return m_states.size() + (clips.size() - m_authoredTaken);
}

std::string Animation::DefaultName()
{
    TakeAuthoredClips();
    if (!defaultClip.empty()) {
        return defaultClip;
    }
    return m_states.empty() ? std::string() : m_states.front()->Name();
}

bool Animation::Play(std::string_view name)
{
    AnimationState* target = GetState(name);
    if (target == nullptr) {
        Debug::LogError(
            "Animation on " + gameObject().Name() + ": no clip named \"" + std::string(name) + "\" to play");
        return false;
    }
    for (auto& state : m_states) {
        if (state.get() != target && state->IsPlaying()) {
            state->Stop();
        }
    }
    if (!target->IsPlaying()) {
        target->Start();
    }
    return true;
}

bool Animation::Play()
{
    const std::string name = DefaultName();
    return !name.empty() && Play(name);
}

void Animation::Stop()
{
    for (auto& state : m_states) {
        state->Stop();
    }
}

void Animation::Stop(std::string_view name)
{
    if (AnimationState* state = GetState(name)) {
        state->Stop();
    }
}

void Animation::Rewind()
{
    TakeAuthoredClips();
    for (auto& state : m_states) {
        state->Rewind();
    }
}

void Animation::Rewind(std::string_view name)
{
    if (AnimationState* state = GetState(name)) {
        state->Rewind();
    }
}

bool Animation::IsPlaying() const
{
    for (const auto& state : m_states) {
        if (state->IsPlaying()) {
            return true;
        }
    }
    return false;
}

bool Animation::IsPlaying(std::string_view name) const
{
    for (const auto& state : m_states) {
        if (state->Name() == name) {
            return state->IsPlaying();
        }
    }
    return false;
}

void Animation::Sample()
{
    for (auto& state : m_states) {
        if (state->IsPlaying()) {
            state->Sample(gameObject());
        }
    }
}

void Animation::OnEnable()
{
    AnimationSystem::RegisterPlayer(*this);
    // Assigned on every enable, so a mark left from an earlier enabling does not survive.
    m_autoPlayPending = playAutomatically;
}

void Animation::OnDisable()
{
    AnimationSystem::UnregisterPlayer(*this);
    Stop();
}

void Animation::Tick(float deltaSeconds)
{
    TakeAuthoredClips();
    if (m_autoPlayPending) {
        m_autoPlayPending = false;
        const std::string name = DefaultName();
        // A clip already started by code wins. Looking the name up first lets a missing default
        // pass without the error Play would log.
        if (!IsPlaying() && !name.empty() && GetState(name) != nullptr) {
            Play(name);
        }
    }
    std::vector<const AnimationEvent*> fired;
    std::vector<std::shared_ptr<const AnimationClip>> firing; // an event may replace its own clip
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        AnimationState& state = *m_states[i];
        if (!state.IsPlaying()) {
            continue;
        }
        const std::size_t before = fired.size();
        const bool finished = state.Advance(deltaSeconds, fired);
        if (fired.size() != before) {
            // The events are raw pointers into the clip, so a shared handle is held until they
            // have run.
            firing.push_back(state.SharedClip());
        }
        // Sampling comes before Stop, which rewinds, so the object is left in the clip's last
        // pose.
        state.Sample(gameObject());
        if (finished) {
            state.Stop();
        }
    }
    // Events run after every pose is applied; they may stop or play clips, hide or destroy things.
    const Ref<Component> self(this);
    for (const AnimationEvent* event : fired) {
        if (!self || !event->call) {
            break;
        }
        // The path is resolved as each event runs, so changes made by earlier events count;
        // without a match the event is dropped.
        if (GameObject* target = FindAnimatedObject(gameObject(), event->path)) {
            event->call(*target);
        }
    }
}

} // namespace engine
