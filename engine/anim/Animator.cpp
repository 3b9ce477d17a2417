/*
 * Plays one clip state at a time and goes on to a named follow-up when it ends. States come from
 * AddState and from the authored `clips`; `m_current` indexes them, -1 for none. A Tick makes sure
 * a state is current, advances it, poses the object, makes the follow-up switch and calls the
 * passed events last.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"

namespace engine {

void Animator::Fields(FieldVisitor& visitor)
{
    visitor.Field("clips", clips);
    visitor.Field("defaultState", defaultState);
    visitor.Field("speed", speed);
    visitor.Field("useUnscaledTime", useUnscaledTime);
}

// `m_authoredTaken` persists between calls, so a list entry is taken once, null ones included, and
// clips appended later are picked up by the next Play or Tick.
void Animator::TakeAuthoredClips()
{
    while (m_authoredTaken < clips.size()) {
        const AnimationClip* asset = clips[m_authoredTaken++];
        if (asset != nullptr) {
            AddState(asset);
        }
    }
}

AnimationState& Animator::AddState(std::shared_ptr<const AnimationClip> clip, std::string name, std::string next)
{
    if (name.empty() && clip) {
        name = clip->name;
    }
    auto state = std::make_unique<AnimationState>(name, std::move(clip));
    // A state of the same name is replaced in its slot, so names stay unique and indices,
    // `m_current` among them, keep their meaning. References to the old state end here.
    for (Entry& entry : m_states) {
        if (entry.state->Name() == name) {
            entry.state = std::move(state);
            entry.next = std::move(next);
            return *entry.state;
        }
    }
    m_states.push_back(Entry{std::move(state), std::move(next)});
    return *m_states.back().state;
}

AnimationState& Animator::AddState(const AnimationClip* asset, std::string name, std::string next)
{
    // The aliasing constructor with an empty owner gives a non-null pointer that owns nothing, so
    // `asset` has to outlive the state.
    return AddState(std::shared_ptr<const AnimationClip>(std::shared_ptr<const AnimationClip>(), asset),
        std::move(name), std::move(next));
}

int Animator::IndexOf(std::string_view state) const
{
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].state->Name() == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Animator::HasState(std::string_view state) const
{
    return IndexOf(state) >= 0;
}

AnimationState* Animator::CurrentState()
{
    return m_current >= 0 && m_current < static_cast<int>(m_states.size())
        ? m_states[static_cast<std::size_t>(m_current)].state.get()
        : nullptr;
}

std::string Animator::CurrentStateName() const
{
    return m_current >= 0 && m_current < static_cast<int>(m_states.size())
        ? m_states[static_cast<std::size_t>(m_current)].state->Name()
        : std::string();
}

// `index` must be valid. Stop comes before the time is set because it rewinds to 0, and Start
// after it because it plays from `time`. For a 2 s clip, 0.25 starts at 0.5 s; Play's default of
// -1 is raised to 0.
void Animator::Enter(int index, float normalizedTime)
{
    if (AnimationState* previous = CurrentState()) {
        previous->Stop();
    }
    m_current = index;
    AnimationState& state = *m_states[static_cast<std::size_t>(index)].state;
    state.Stop();
    state.SetNormalizedTime(std::max(0.0f, normalizedTime));
    state.Start();
}

bool Animator::Play(std::string_view state, float normalizedTime)
{
    TakeAuthoredClips();
    const int index = IndexOf(state);
    if (index < 0) {
        Debug::LogError("Animator on " + gameObject().Name() + ": no state named \"" + std::string(state) + "\"");
        return false;
    }
    // A Once state that reached its end no longer plays, so asking for it again gets past this
    // test and restarts it.
    if (normalizedTime < 0.0f && index == m_current && m_states[static_cast<std::size_t>(index)].state->IsPlaying()) {
        return true;
    }
    Enter(index, normalizedTime);
    return true;
}

void Animator::OnEnable()
{
    AnimationSystem::RegisterPlayer(*this);
}

void Animator::EnterDefault()
{
    TakeAuthoredClips();
    // A finished state still counts as current; otherwise the default state would replace its held
    // end pose on the next tick.
    if (m_current >= 0 || m_states.empty()) {
        return;
    }
    const int index = defaultState.empty() ? 0 : IndexOf(defaultState);
    if (index < 0) {
        // The lookup is repeated each tick, so a state added later under this name still starts;
        // the flag limits the log to one message.
        if (!m_reportedDefault) {
            m_reportedDefault = true;
            Debug::LogError("Animator on " + gameObject().Name() + ": no default state \"" + defaultState + "\"");
        }
        return;
    }
    Enter(index, 0.0f);
}

void Animator::OnDisable()
{
    AnimationSystem::UnregisterPlayer(*this);
    // Only the component was switched off: hold everything for when it is switched on again.
    if (gameObject().ActiveInHierarchy()) {
        return;
    }
    if (AnimationState* state = CurrentState()) {
        state->Stop();
    }
    m_current = -1;
}

void Animator::Tick(float deltaSeconds)
{
    // The default state starts on the first frame it is advanced, so states added right after
    // AddComponent count.
    EnterDefault();
    AnimationState* state = CurrentState();
    if (state == nullptr || !state->IsPlaying()) {
        return;
    }
    std::vector<const AnimationEvent*> fired;
    const std::shared_ptr<const AnimationClip> clip = state->SharedClip();
    const bool finished = state->Advance(deltaSeconds * speed, fired);
    // Sampled before any switch: Enter rewinds this state, and its end pose would be lost.
    state->Sample(gameObject());
    if (finished) {
        // A finished state holds its end pose; `time` stays at the end until it plays again.
        const std::string& next = m_states[static_cast<std::size_t>(m_current)].next;
        if (!next.empty()) {
            const int index = IndexOf(next);
            if (index >= 0) {
                Enter(index, 0.0f);
            } else {
                Debug::LogError("Animator on " + gameObject().Name() + ": no state named \"" + next + "\" to go on to");
            }
        }
    }
    // An event's function may destroy this animator, so the reference is checked before each call.
    // The follow-up switch is already done, so a Play made by an event comes after it.
    const Ref<Component> self(this);
    for (const AnimationEvent* event : fired) {
        if (!self || !event->call) {
            break;
        }
        if (GameObject* target = FindAnimatedObject(gameObject(), event->path)) {
            event->call(*target);
        }
    }
}

} // namespace engine
