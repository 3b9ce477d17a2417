#pragma once

#include <vector>

namespace engine {

/// One key of a curve: the value at a time (seconds from the clip's start).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

/// How a curve goes from one key to the next.
enum class CurveInterpolation {
    Linear, ///< straight line
    Constant, ///< holds each key's value until the next key
    Smooth, ///< eases out of each key and into the next (flat at every key)
};

/// A float that changes over time through keys. Before the first key it holds the first key's
/// value, after the last key the last one's; a curve without keys is 0 everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation = CurveInterpolation::Linear);
    /// A straight line from (startTime, startValue) to (endTime, endValue).
    static AnimationCurve Line(float startTime, float startValue, float endTime, float endValue);

    CurveInterpolation interpolation = CurveInterpolation::Linear;

    /// Adds a key, keeping the keys in time order (a key at an existing time goes after it).
    void AddKey(float time, float value);
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    /// Time of the last key (0 without keys).
    float EndTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

    float Evaluate(float time) const;

private:
    std::vector<Keyframe> m_keys;
};

} // namespace engine
