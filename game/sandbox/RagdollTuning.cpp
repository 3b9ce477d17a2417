/*
 * Holds the tuning bench's numbers in one table filled at construction. Set and Nudge clamp what
 * they write to the entry's own range, while Get, Json and NameList read the same table in its
 * fixed order. Changing a value here moves nothing in the physics by itself; whoever changes it
 * must have it applied afterwards.
 */
#include "game/sandbox/RagdollTuning.h"

#include "engine/physics/PhysicsWorld.h"
#include "game/play/SpawnLevel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

RagdollTuning& RagdollTuning::Current()
{
    // Built on the first call, which is also when the default gravity is read; a later change of
    // the level table does not reach it.
    static RagdollTuning tuning;
    return tuning;
}

float RagdollTuning::GameGravity()
{
    const float gravity = SpawnLevel::GameGravity();
    // The default gravity vector points down with a negative y, so the minus gives the positive
    // downward strength used here.
    return gravity > 0.0f ? gravity : -engine::PhysicsWorld::kDefaultGravity.y;
}

RagdollTuning::RagdollTuning()
{
    const float gravity = GameGravity();
    // Each row reads name, value, default, step, min, max, meaning, so the first two numbers must
    // match at the start. jointLimits has step 1 in the range 0 to 1, which makes it a switch.
    m_values = {
        {"gravity", gravity, gravity, 10.0f, 0.0f, 600.0f, "world units/s^2 (10 to the metre)"},
        {"push", 5000.0f, 5000.0f, 500.0f, 0.0f, 30000.0f, "kg*unit/s on the thorax, at the next restart"},
        {"massScale", 1.0f, 1.0f, 0.25f, 0.25f, 5.0f, "x every part's mass"},
        {"jointLimits", 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, "1 on, 0 off"},
        {"limitScale", 1.0f, 1.0f, 0.25f, 0.0f, 3.0f, "x every joint's angle range"},
        {"jointFrictionScale", 1.0f, 1.0f, 0.25f, 0.0f, 10.0f, "x every joint's friction torque"},
        {"linearDampingScale", 1.0f, 1.0f, 0.5f, 0.0f, 20.0f, "x every part's linear damping"},
        {"angularDampingScale", 1.0f, 1.0f, 0.5f, 0.0f, 20.0f, "x every part's angular damping"},
        {"steerScale", 1.0f, 1.0f, 0.25f, 0.0f, 10.0f, "x every limb's pose steering rate"},
        {"frictionScale", 1.0f, 1.0f, 0.25f, 0.0f, 5.0f, "x every part's surface friction"},
        {"bouncinessScale", 1.0f, 1.0f, 0.25f, 0.0f, 6.0f, "x every part's bounciness"},
    };
}

TuningValue* RagdollTuning::Find(std::string_view name)
{
    const auto found
        = std::find_if(m_values.begin(), m_values.end(), [name](const TuningValue& v) { return v.name == name; });
    // The pointer stays good because the table is not resized after construction.
    return found == m_values.end() ? nullptr : &*found;
}

float RagdollTuning::Get(std::string_view name) const
{
    for (const TuningValue& value : m_values) {
        if (value.name == name) {
            return value.value;
        }
    }
    // Looks the same as a real 0, such as jointLimits switched off; Set is the call that reports
    // an unknown name.
    return 0.0f;
}

bool RagdollTuning::Set(std::string_view name, float value, std::string* error)
{
    TuningValue* target = Find(name);
    if (target == nullptr) {
        if (error != nullptr) {
            *error = "there is no tuning value named " + std::string(name) + "; the values are: " + NameList();
        }
        return false;
    }
    // Must come before the clamp: NaN fails both of its comparisons and would pass straight
    // through.
    if (!std::isfinite(value)) {
        if (error != nullptr) {
            *error = "the tuning value " + target->name + " must be a finite number";
        }
        return false;
    }
    // Out of range still counts as success: limitScale set to 5 stores 3 and returns true.
    target->value = std::clamp(value, target->min, target->max);
    return true;
}

void RagdollTuning::Nudge(std::size_t index, int steps)
{
    if (index < m_values.size()) {
        TuningValue& value = m_values[index];
        // Negative steps go down: massScale at 1 with -4 steps reaches 0 and is held at 0.25.
        value.value = std::clamp(value.value + value.step * static_cast<float>(steps), value.min, value.max);
    }
}

void RagdollTuning::Reset()
{
    for (TuningValue& value : m_values) {
        value.value = value.defaultValue;
    }
}

std::string RagdollTuning::Json() const
{
    // The ordered kind keeps insertion order; the plain one would sort the keys by name.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const TuningValue& value : m_values) {
        // Through a short decimal: 0.3f would otherwise print as 0.30000001192092896.
        json[value.name] = std::round(static_cast<double>(value.value) * 1e6) / 1e6;
    }
    return json.dump();
}

std::string RagdollTuning::NameList() const
{
    std::string list;
    for (const TuningValue& value : m_values) {
        list += (list.empty() ? "" : ", ") + value.name;
    }
    return list;
}
