#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <array>
#include <string>

namespace engine {
class Text;
}

/// The skin shop, opened from the home screen with the level cleared: the five skins (Gym,
/// Clown, Soccer, Suit, Normal; `GameData.Character` 0 to 4), each with its select control while
/// owned or its video button and progress while locked. The select control's own image marks
/// the selected skin. A selection closes the shop and spawns the current map's level wearing the
/// new skin; an unlock leaves the shop open and the selection as it was.
class PanelShopPlayer : public engine::Component {
    TD_COMPONENT(PanelShopPlayer)
public:
    static constexpr int kSkins = 5;

    // Each skin's unlock control (its video button), shown while the skin is locked.
    engine::Ref<engine::GameObject> btnBuySoccer, btnBuyClown, btnBuyGym, btnBuySuit, btnBuyNormal;
    // Each skin's select control, shown while the skin is owned.
    engine::Ref<engine::GameObject> btnFreeSoccer, btnFreeClown, btnFreeGym, btnFreeSuit, btnFreeNormal;
    std::string freeOn; ///< sprite of the selected skin's select control
    std::string freeOff; ///< sprite of the other select controls
    engine::Ref<engine::Text> txtVideoClown, txtVideoSoccer, txtVideoSuit, txtVideoNormal;

    void Fields(engine::FieldVisitor& visitor) override;
    /// `Init()`, then the banner.
    void OnEnable() override;

    /// Brings the controls, progress texts and marks up to date from `GameData`.
    void Init();

    void BtnCharacter_Gym();
    void BtnCharacter_Clown();
    void BtnCharacter_Soccer();
    void BtnCharacter_Suit();
    void BtnCharacter_Nomarl();
    /// Closes the shop, shows the home screen and spawns the current map's level.
    void OnOffFree();

    void BtnBuy_Clown();
    void BtnBuy_Soccer();
    void BtnBuy_Suit();
    void BtnBuy_Nomarl();

    /// Back to the home screen, with the current map's level.
    void BtnBack();
    /// To the coin shop; the level stays cleared until the coin shop is left.
    void BtnShopCoin();

    /// The controls of one skin, by its `GameData.Character` index.
    struct SkinControls {
        engine::Ref<engine::GameObject> PanelShopPlayer::*buy;
        engine::Ref<engine::GameObject> PanelShopPlayer::*select;
        engine::Ref<engine::Text> PanelShopPlayer::*progress; ///< nullptr for Gym
        int (*owned)(); ///< the owned flag
    };
    /// Gym, Clown, Soccer, Suit, Normal.
    static const std::array<SkinControls, kSkins> kControls;

private:
    void SelectSkin(int index);
    void BuySkin(int index);
    /// One video credited to the skin with `index` (1 to 4).
    void CreditVideo(int index);
};
