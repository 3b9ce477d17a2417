#pragma once

#include <string>
#include <string_view>
#include <vector>

/// One physics value of the tuning bench.
struct TuningValue {
    std::string name; ///< as `sandbox set NAME VALUE` and the JSON take it
    float value = 0.0f;
    float defaultValue = 0.0f;
    float step = 0.0f; ///< one key press
    float min = 0.0f;
    float max = 0.0f;
    std::string meaning; ///< unit or what a factor scales, for the screen
};

/// The values the tuning scene applies to the physics and the ragdoll rig: gravity and the push
/// as numbers, every rig value as a factor on what the rig's asset authors (so the asset stays
/// the one place its values live, and 1 is always "as shipped"). They outlive a restart of the
/// scene, so a change can be watched from the push on; one set per process.
class RagdollTuning {
public:
    static RagdollTuning& Current();
    /// The gravity the game's levels play in (the level table's), world units/s² downwards; the
    /// physics world's default when the table gives none.
    static float GameGravity();

    const std::vector<TuningValue>& Values() const { return m_values; }
    /// The value named `name`; 0 for an unknown name.
    float Get(std::string_view name) const;
    /// Sets `name`, clamped to its range. False (with `error` naming the valid names) when
    /// there is no such value or `value` is not finite.
    bool Set(std::string_view name, float value, std::string* error = nullptr);
    /// Moves the value at `index` by `steps` key presses, clamped.
    void Nudge(std::size_t index, int steps);
    /// Every value back to its default.
    void Reset();

    /// One JSON object, in the order of `Values`: {"gravity":150,"push":5000,...}.
    std::string Json() const;
    /// The names, comma separated.
    std::string NameList() const;

private:
    RagdollTuning();
    TuningValue* Find(std::string_view name);
    std::vector<TuningValue> m_values;
};
