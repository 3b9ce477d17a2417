#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Text;
}

/// Two counted numbers shown through formats: the main count (a rank) in `label` and a second
/// count (bones) in `valueBone`. Either can be set at once or counted up or down over
/// `_duration`; one counting animation runs at a time, so starting one stops the other.
class Counter_Custom : public engine::Component {
    TD_COMPONENT(Counter_Custom)
public:
    std::string format = "{0}"; ///< the main label: "{0}" is replaced by the number
    std::string format_Bone = "{0}"; ///< the second label
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> valueBone;
    int _value = 0; ///< the main target count
    int _animatedValue = 0; ///< the main count shown now
    int _animatedValue_Bone = 0; ///< the second count shown now
    int _value_Bone = 0; ///< the second target count
    float _duration = 1.0f; ///< seconds of a counting animation

    void Fields(engine::FieldVisitor& visitor) override;

    void SetDuration(float duration) { _duration = duration; }
    int GetCount() const { return _value; }

    /// Target and shown count = `count` at once; the label follows.
    void SetCountQuiet(int count);
    void SetCountQuiet_Bone(int count);
    /// Target = `count`; the shown count runs from where it is to `count` over `_duration`,
    /// showing the largest whole number not above each step's value.
    void SetCount(int count);
    void SetCount_Bone(int count);
    /// The second label shows `count` without changing either stored count.
    void SetPlayer(int count);

    void UpdateLabel();
    void UpdateLabel_Bone();

    /// `format` with every "{0}" replaced by `number` in decimal.
    static std::string Format(const std::string& format, int number);
};
