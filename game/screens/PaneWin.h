#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <optional>

namespace engine {
class Image;
class Slider;
class Text;
} // namespace engine

/// The win screen that closes every level: the level's damage per body zone, a progress bar that
/// advances a tenth per win, and a moving multiplier needle. Collect (a rewarded video) pays the
/// level's coins times the needle's band; "No, thanks" pays them plain. Either way the next map
/// is chosen and its level started, or the map-unlock panel opens when that map is locked.
class PaneWin : public engine::Component {
    TD_COMPONENT(PaneWin)
public:
    engine::Ref<engine::Image> fillMask; ///< the progress bar, fill 0..1
    engine::Ref<engine::Slider> sliderMask; ///< mirrors the progress bar
    engine::Ref<engine::Slider> sliderCoin; ///< the multiplier needle, 0..1, moved by its animation
    engine::Ref<engine::Text> txtEnought; ///< caption of the decline control
    engine::Ref<engine::Text> txtCoin; ///< the coins on offer
    engine::Ref<engine::GameObject> enought; ///< holds the decline control
    engine::Ref<engine::Text> txtHead;
    engine::Ref<engine::Text> txtBody;
    engine::Ref<engine::Text> txtHand;
    engine::Ref<engine::Text> txtLeg;
    int value = 0; ///< coins on offer: the level's tally times the needle's multiplier
    float timer = 0.0f; ///< seconds since the screen opened
    float displayValue = 0.0f; ///< bar level shown now

    static constexpr const char* kPlacement = "Reward_Collect_Coin_Win";
    static constexpr const char* kDeclineText = "No, thanks";
    /// Seconds before the decline control shows.
    static constexpr float kDeclineDelay = 2.0f;
    /// Seconds between two readings of the needle (at most one per frame).
    static constexpr float kNeedleCheckSeconds = 0.001f;

    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void Init();
    void OnText();
    void CheckSliderCoin();
    /// Collect with a rewarded video. The offer is what the screen shows at the tap: the needle
    /// and its reading stop there and stay stopped under the video, until the screen next opens.
    void BtnCollect();
    void BtnNext();
    /// Shows the level just played again, over this screen (`PanelReplay`); this screen stays as
    /// it is under it, its time standing still, until the replay closes.
    void BtnReplay();

    /// The multiplier of the needle band that `needle` lies strictly inside, or nothing on a band
    /// edge or outside 0..1.
    static std::optional<int> Multiplier(float needle);
    /// The bar's next target after a win from `previous`: a tenth more below 1, else empty again.
    static float NextBarTarget(float previous);
    /// The map index after `highestQuiz`: the next one, or the first after the seventh.
    static int NextMap(int highestQuiz);
    /// True when map index `map` may be played now (maps 1 to 3 always; 4 to 7 once unlocked).
    static bool MapUnlocked(int map);

private:
    /// Advances the map index and starts that map, or opens the unlock panel for a locked one.
    void LevelAdvance();
    void OnVideoResult(bool rewarded);
    /// Credits the win's `value` in coins, goes back to the home screen, advances the level and
    /// stops the slider's coin check.
    void CreditAndGoHome();
    /// Stops the needle where it stands and stops reading it, so `value` stays as shown.
    void FreezeOffer();

    bool m_needleFrozen = false; ///< the needle's animation was stopped by `FreezeOffer`
};
