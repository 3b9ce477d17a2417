/*
 * Turns the stored accessibility switches into multipliers, read afresh on each call; only the
 * text scale is pushed, through `ApplyTextScale`.
 */
#include "game/shell/Accessibility.h"

#include "engine/ui/Text.h"
#include "game/shell/GameData.h"

float Accessibility::MeterSpeed()
{
    return GameData::SlowMeter() ? kSlowMeterSpeed : 1.0f;
}

float Accessibility::TextScale()
{
    return GameData::LargeText() ? kLargeTextScale : 1.0f;
}

void Accessibility::ApplyTextScale()
{
    engine::Text::SetDisplayScale(TextScale());
}
