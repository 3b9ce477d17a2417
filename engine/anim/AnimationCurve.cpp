/*
 * Stores keys in time order and interpolates between neighbours. The constructor and AddKey both
 * keep the order that Evaluate's binary search depends on.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation mode)
    : interpolation(mode)
    , m_keys(std::move(keys))
{
    // Stable, so keys sharing a time keep their given order, which makes a jump: the value arrives
    // at the first and leaves from the last.
    std::stable_sort(
        m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Line(float startTime, float startValue, float endTime, float endValue)
{
    return AnimationCurve({{startTime, startValue}, {endTime, endValue}});
}

void AnimationCurve::AddKey(float time, float value)
{
    const auto at = std::upper_bound(
        m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    m_keys.insert(at, Keyframe{time, value});
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_keys.empty()) {
        return 0.0f;
    }
    if (time <= m_keys.front().time) {
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // For a time strictly between the first and last keys, `next` has a key before it and is not
    // the end.
    const auto next = std::upper_bound(
        m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    switch (interpolation) {
    case CurveInterpolation::Constant:
        return a.value;
    case CurveInterpolation::Smooth:
        // Flattens both ends: t = 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0.5 stays 0.5.
        t = t * t * (3.0f - 2.0f * t);
        break;
    case CurveInterpolation::Linear:
        break;
    }
    return a.value + (b.value - a.value) * t;
}

} // namespace engine
