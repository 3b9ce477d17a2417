#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
class Text;
} // namespace engine

class DataCoinMoney;
class DataCoinPower;
class DataForce;
class UIController;

/// The home screen, up between levels in front of the freshly spawned level: the coin balance,
/// the two upgrades (push power and coin income), the settings and the three shops, and the push
/// button with its swinging power meter. Holding the button winds the pusher up; releasing it
/// launches the ragdoll and switches to the play HUD. Space does the same as the button.
class PaneHome : public engine::Component {
    TD_COMPONENT(PaneHome)
public:
    std::vector<engine::Ref<engine::GameObject>> objOff; ///< hidden while the push button is held
    engine::Ref<engine::Text> txtCoinPower; ///< price of the next power level, or "MAX"
    engine::Ref<engine::Text> txtCoinMoney; ///< price of the next income level
    DataCoinPower* dataCoinPower = nullptr;
    DataCoinMoney* dataCoinMoney = nullptr;
    DataForce* dataForce = nullptr;
    engine::Ref<engine::GameObject> effectPower; ///< celebration of a power purchase
    engine::Ref<engine::GameObject> effectPrize; ///< celebration of an income purchase
    engine::Ref<engine::Animation> animPush; ///< plays the meter clip "Rotation"
    engine::Ref<engine::GameObject> Push; ///< the power meter
    engine::Ref<engine::Text> txtLevelPower; ///< the power level bought so far ("Lv 3")
    engine::Ref<engine::Text> txtLevelMoney; ///< the income level bought so far
    engine::Ref<engine::Text> txtNextMap; ///< the map the next push plays ("NEXT: MAP 2")

    /// Text of the power price at the top level: there is no level left to buy.
    static constexpr const char* kMaxText = "MAX";
    /// Seconds a purchase's celebration stays up.
    static constexpr float kEffectSeconds = 1.2f;

    /// The caption of an upgrade's level.
    static std::string LevelCaption(int level);
    /// The caption of the map the next push plays, from the map index.
    static std::string NextMapCaption(int highestQuiz);

    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;
    /// The scene's first showing can come before the game manager wakes; the set-up's game
    /// manager steps are taken again here, once everything is awake.
    void Start() override;
    void Update() override;
    /// Sets the swinging meter to the stored meter speed (`Accessibility::MeterSpeed`); a meter
    /// frozen by the release stays frozen.
    void ApplyMeterSpeed();

    void BtnSetting();
    void BtnShopCoin();
    void BtnShopMap();
    void BtnShopSkins();
    void BtnUpdatePower();
    void BtnUpdateCoin();
    void OffPower();
    void OffPrize();
    void BtnPushDown();
    void BtnPushUp();

    /// The panel hub.
    UIController* UI() const;

private:
    void ShowPowerPrice(int level);
    void ShowMoneyPrice(int level);
    /// Clears the level and swaps the home screen for `panel` (a shop).
    void OpenShop(engine::Ref<engine::GameObject> UIController::*panel);
    void ShowMeter();
    /// The set-up's steps on the game manager: coin labels, play flags and base force.
    void SetUpGameManager();

    /// True when another panel of the hub is up over the home screen (settings, rating, ...), so
    /// the keyboard must not push through it.
    bool Covered() const;

    void ShowNextMap();

    bool m_spaceHeld = false; ///< Space went down while this screen was up
    /// The win screen shows this screen before it advances the map: the caption is read again
    /// on the first frame.
    bool m_nextMapStale = false;
};
