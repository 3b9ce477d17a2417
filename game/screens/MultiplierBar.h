#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Slider;
class Text;
} // namespace engine

/// The win screen's multiplier bar as the player sees it, on the needle's slider (`sliderCoin`):
/// draws the needle over the band that pays (the bands are drawn wider than their share of the
/// values, see `kNeedleBands`), writes the offer on the collect button, and flashes the band of
/// an offer that was taken. The needle's value, its animation and the offer itself belong to
/// `PaneWin`; this only shows them.
class MultiplierBar : public engine::Component {
    TD_COMPONENT(MultiplierBar)
public:
    std::vector<engine::Ref<engine::Image>> segments; ///< the drawn bands, left to right
    engine::Ref<engine::RectTransform> needle; ///< the drawn needle, a child of the bands' row
    engine::Ref<engine::Text> txtResult; ///< the collect button's offer line

    /// Seconds the taken band spends lit, and again unlit, while it flashes.
    static constexpr float kFlashHalfPeriod = 0.15f;

    void Fields(engine::FieldVisitor& visitor) override;
    /// A fresh showing: nothing flashes.
    void OnEnable() override;
    void LateUpdate() override;

    /// The collect button's line for an offer of `plain` coins times `multiplier`: "216 ×4 → 864".
    static std::string OfferText(int plain, int multiplier, int value);
    void ShowOffer(int plain, int multiplier, int value);
    /// Flashes the band that pays `multiplier` until the screen next opens.
    void Flash(int multiplier);
    /// The band flashing now (its index in `segments`), or -1.
    int Flashing() const { return m_flashing; }

private:
    void StopFlash();

    int m_flashing = -1;
    float m_flashTime = 0.0f; ///< unscaled seconds since the flash began
};
