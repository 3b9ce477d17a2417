/*
 * Plays one clip: moves `time` along it, gathers the events passed and poses an object tree.
 * Advance does nothing until Start, and it only appends events to the caller's list without
 * calling them. Sample writes the pose for LocalTime, which folds `time` into the clip according
 * to the wrap mode.
 */
#include "engine/anim/AnimationState.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A clip much shorter than a frame would otherwise wrap thousands of times in one advance.
constexpr int kMaxPassesPerAdvance = 64;

// fmod keeps the sign of `value`, which matters when playing backwards: -0.5 with period 2 gives
// -0.5, and adding the period gives 1.5.
float PositiveModulo(float value, float period)
{
    const float result = std::fmod(value, period);
    return result < 0.0f ? result + period : result;
}
} // namespace

// `wrapMode` reads the `clip` parameter, so it must be declared before m_clip, whose initialiser
// moves from it.
AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : wrapMode(clip ? clip->wrapMode : WrapMode::Once)
    , m_name(std::move(name))
    , m_clip(std::move(clip))
{
}

float AnimationState::LocalTime() const
{
    const float length = Length();
    // Also keeps a zero period away from fmod, which would return NaN.
    if (length <= 0.0f) {
        return 0.0f;
    }
    switch (wrapMode) {
    case WrapMode::Loop:
        return PositiveModulo(time, length);
    case WrapMode::PingPong: {
        const float phase = PositiveModulo(time, 2.0f * length);
        // The second half runs back: with length 2, time 3 gives 4 - 3 = 1.
        return phase <= length ? phase : 2.0f * length - phase;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    return std::clamp(time, 0.0f, length);
}

// Leaves `time` alone, so playback begins from wherever it stands.
void AnimationState::Start()
{
    m_playing = true;
    m_fresh = true;
}

void AnimationState::Stop()
{
    m_playing = false;
    m_fresh = false;
    time = 0.0f;
}

void AnimationState::Rewind()
{
    time = 0.0f;
    // While playing, events at time 0 become due again; a stopped state stays stopped.
    m_fresh = m_playing;
}

bool AnimationState::Advance(float deltaSeconds, std::vector<const AnimationEvent*>& fired)
{
    if (!m_playing) {
        return false;
    }
    // The first advance only reports events exactly at the starting time and uses up its delta.
    // Later ranges exclude their start, so those events would otherwise be missed.
    if (m_fresh) {
        m_fresh = false;
        CollectEvents(time, time, true, fired);
        return false;
    }
    const float step = deltaSeconds * speed;
    if (step == 0.0f) {
        return false;
    }
    const float length = Length();
    const float from = time;
    float to = from + step;
    const bool clamps = wrapMode == WrapMode::Once || wrapMode == WrapMode::ClampForever;
    if (clamps) {
        to = std::clamp(to, 0.0f, length);
    }
    // Needs the unwrapped range, so it comes before the modulo. With length 2, going from 1.9 by
    // 0.3 searches up to 2.2, and then a looping `time` becomes 0.2.
    CollectEvents(from, to, false, fired);
    time = to;
    if (length > 0.0f) {
        // Keep `time` within one pass so it never loses precision over a long run.
        if (wrapMode == WrapMode::Loop) {
            time = PositiveModulo(time, length);
        } else if (wrapMode == WrapMode::PingPong) {
            time = PositiveModulo(time, 2.0f * length);
        }
    }
    // Tests `to`, not the wrapped `time`; a negative speed ends at 0 instead.
    const bool ended = step > 0.0f ? to >= length : to <= 0.0f;
    if (wrapMode == WrapMode::Once && ended) {
        m_playing = false;
        return true;
    }
    return false;
}

void AnimationState::CollectEvents(
    float from, float to, bool includeFrom, std::vector<const AnimationEvent*>& fired) const
{
    if (!m_clip || m_clip->Events().empty()) {
        return;
    }
    const float length = Length();
    const bool forward = to >= from;
    const float low = std::min(from, to);
    const float high = std::max(from, to);
    const auto passed = [&](float at) {
        if (includeFrom) {
            return at >= low && at <= high;
        }
        // The start is excluded and the end included, so an event on the border of two advances
        // fires once.
        return forward ? (at > from && at <= to) : (at < from && at >= to);
    };

    struct Hit {
        float at;
        const AnimationEvent* event;
    };
    std::vector<Hit> hits;
    const bool cycles = (wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong) && length > 0.0f;
    int firstPass = 0;
    int lastPass = 0;
    if (cycles) {
        // Passes are numbered along the unwrapped timeline: with length 2, the range 1.9 to 2.2
        // touches passes 0 and 1.
        firstPass = static_cast<int>(std::floor(low / length));
        lastPass = std::min(static_cast<int>(std::floor(high / length)), firstPass + kMaxPassesPerAdvance);
    }
    for (const AnimationEvent& event : m_clip->Events()) {
        // An event placed beyond an explicit length fires at the end of the clip.
        const float local = std::clamp(event.time, 0.0f, length);
        for (int pass = firstPass; pass <= lastPass; ++pass) {
            float at = local;
            if (cycles) {
                const bool backwards = wrapMode == WrapMode::PingPong && (pass % 2 != 0);
                // A ping-pong turns where one pass ends and the next begins: count the turn once,
                // as the start of the next pass.
                const bool endOfPass = backwards ? local == 0.0f : local == length;
                if (wrapMode == WrapMode::PingPong && endOfPass) {
                    continue;
                }
                // With length 2, an event at 0.5 lies at 2 + 1.5 = 3.5 on the backward pass 1.
                at = static_cast<float>(pass) * length + (backwards ? length - local : local);
            }
            if (passed(at)) {
                hits.push_back({at, &event});
            }
        }
    }
    // Hits were gathered event by event, so they are put in the order playback meets them,
    // descending when it runs backwards.
    std::stable_sort(hits.begin(), hits.end(),
        [forward](const Hit& a, const Hit& b) { return forward ? a.at < b.at : a.at > b.at; });
    for (const Hit& hit : hits) {
        fired.push_back(hit.event);
    }
}

void AnimationState::Sample(GameObject& root)
{
    if (!m_clip) {
        return;
    }
    const auto& curves = m_clip->Curves();
    // Targets pair with curves by index, so a different root or curve count discards them all.
    if (m_targetsRoot != &root || m_targets.size() != curves.size()) {
        m_targets.assign(curves.size(), Ref<GameObject>());
        m_targetsRoot = &root;
    }
    const float at = LocalTime();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!m_targets[i]) {
            // Found once; looked for again only if it is gone (or was never there).
            m_targets[i] = FindAnimatedObject(root, curves[i].path);
        }
        if (GameObject* target = m_targets[i].Get()) {
            ApplyAnimatedProperty(*target, curves[i].property, curves[i].curve.Evaluate(at));
        }
    }
}

} // namespace engine
