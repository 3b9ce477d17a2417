/*
 * Keeps two counts, each as a target and a shown number, and writes the shown ones into text
 * labels. The quiet setters change target and shown number together; the counting setters store
 * the target, then let a tween carry the shown number there, rewriting the label at each step. A
 * label that is not set is skipped, while the counts still change.
 */
#include "game/screens/Counter_Custom.h"

#include "engine/anim/Tween.h"
#include "engine/ui/Text.h"

#include <cmath>

void Counter_Custom::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("format", format);
    visitor.Field("format_Bone", format_Bone);
    visitor.Field("label", label);
    visitor.Field("valueBone", valueBone);
    visitor.Field("_value", _value);
    visitor.Field("_animatedValue", _animatedValue);
    visitor.Field("_animatedValue_Bone", _animatedValue_Bone);
    visitor.Field("_value_Bone", _value_Bone);
    visitor.Field("_duration", _duration);
}

void Counter_Custom::SetCountQuiet(int count)
{
    _value = count;
    _animatedValue = count;
    UpdateLabel();
}

void Counter_Custom::SetCountQuiet_Bone(int count)
{
    _value_Bone = count;
    _animatedValue_Bone = count;
    UpdateLabel_Bone();
}

// `_value` takes the target at once, so `GetCount` gives the end value while the label is still
// counting. The tween starts from `_animatedValue`, so a count begun midway goes on from the
// number on screen.
void Counter_Custom::SetCount(int count)
{
    _value = count;
    const engine::Ref<Counter_Custom> self(this);
    engine::Tween::Float(
        this, static_cast<float>(_animatedValue), static_cast<float>(count), _duration, [self](float value) {
            if (self) {
                self->_animatedValue = static_cast<int>(std::floor(value));
                self->UpdateLabel();
            }
        });
}

void Counter_Custom::SetCount_Bone(int count)
{
    _value_Bone = count;
    const engine::Ref<Counter_Custom> self(this);
    engine::Tween::Float(
        this, static_cast<float>(_animatedValue_Bone), static_cast<float>(count), _duration, [self](float value) {
            if (self) {
                self->_animatedValue_Bone = static_cast<int>(std::floor(value));
                self->UpdateLabel_Bone();
            }
        });
}

// The number stays until `UpdateLabel_Bone` next runs and writes `_animatedValue_Bone` again.
void Counter_Custom::SetPlayer(int count)
{
    if (valueBone) {
        valueBone->text = Format(format_Bone, count);
    }
}

void Counter_Custom::UpdateLabel()
{
    if (label) {
        label->text = Format(format, _animatedValue);
    }
}

void Counter_Custom::UpdateLabel_Bone()
{
    if (valueBone) {
        valueBone->text = Format(format_Bone, _animatedValue_Bone);
    }
}

std::string Counter_Custom::Format(const std::string& format, int number)
{
    static constexpr std::string_view kSlot = "{0}";
    const std::string digits = std::to_string(number);
    std::string out;
    std::size_t start = 0;
    // The search runs over `format`, not `out`, so inserted digits are not searched again. For
    // "#{0}" and 7 the slot is at 1: "#" and "7" are appended and `start` becomes 4, leaving an
    // empty tail.
    for (std::size_t at = format.find(kSlot); at != std::string::npos; at = format.find(kSlot, start)) {
        out.append(format, start, at - start);
        out += digits;
        start = at + kSlot.size();
    }
    out.append(format, start, std::string::npos);
    return out;
}
