/*
 * Draws the needle and the flashing band from state held elsewhere. Each LateUpdate reads the
 * slider's value, maps it through NeedleDrawnAt and then recolours the band chosen by Flash, if
 * there is one. Segment order must match kNeedleBands, since one index serves both.
 */
#include "game/screens/MultiplierBar.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/screens/NeedleBands.h"
#include "game/shell/Palette.h"

#include <cmath>

void MultiplierBar::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("segments", segments);
    visitor.Field("needle", needle);
    visitor.Field("txtResult", txtResult);
}

void MultiplierBar::OnEnable()
{
    StopFlash();
}

std::string MultiplierBar::OfferText(int plain, int multiplier, int value)
{
    return std::to_string(plain) + " \u00D7" + std::to_string(multiplier) + " \u2192 " + std::to_string(value);
}

void MultiplierBar::ShowOffer(int plain, int multiplier, int value)
{
    if (txtResult) {
        txtResult->text = OfferText(plain, multiplier, value);
    }
}

void MultiplierBar::Flash(int multiplier)
{
    // Gives the previous band its own colour back before the index is replaced; a multiplier that
    // no band pays then leaves nothing flashing.
    StopFlash();
    for (std::size_t i = 0; i < kNeedleBands.size() && i < segments.size(); ++i) {
        if (kNeedleBands[i].multiplier == multiplier) {
            m_flashing = static_cast<int>(i);
            m_flashTime = 0.0f;
            return;
        }
    }
}

void MultiplierBar::StopFlash()
{
    // Flash only stores indexes below the segment count, so `segments` must not shrink during a
    // flash.
    if (m_flashing >= 0 && segments[static_cast<std::size_t>(m_flashing)]) {
        segments[static_cast<std::size_t>(m_flashing)]->color = Palette::Band(m_flashing);
    }
    m_flashing = -1;
}

void MultiplierBar::LateUpdate()
{
    // After the animations of this frame have moved the needle's value.
    if (const engine::Slider* slider = GetComponent<engine::Slider>(); slider != nullptr && needle) {
        // A value of 0.16 is halfway through the 0.07 to 0.25 band, so it is drawn halfway between
        // 0.135 and 0.325, at 0.23.
        const float x = NeedleDrawnAt(slider->NormalizedValue());
        needle->anchorMin = {x, 0.5f};
        needle->anchorMax = {x, 0.5f};
    }
    if (m_flashing < 0) {
        return;
    }
    // Real time: the flash keeps its beat under a video, whatever the time scale.
    m_flashTime += engine::Time::UnscaledDeltaTime();
    const auto index = static_cast<std::size_t>(m_flashing);
    // Even half periods are lit: at 0.1 seconds the quotient floors to 0 and the band is lit, at
    // 0.2 it floors to 1 and the band shows its own colour.
    const bool lit = static_cast<int>(std::floor(m_flashTime / kFlashHalfPeriod)) % 2 == 0;
    if (segments[index]) {
        segments[index]->color = lit ? Palette::BandFlash() : Palette::Band(m_flashing);
    }
}
