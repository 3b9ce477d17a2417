/*
 * Runs the skin shop from one table that gives, for each skin index, its controls and the getter
 * of its owned flag. Enabling the panel copies the stored flags, progress and selection into the
 * controls. The select handlers store an index, then swap the panels and start the level; the buy
 * handlers request a video whose callback credits the skin and refreshes its controls in place.
 * The same index addresses the table and the stored selection, while the unlock rows are shifted
 * by one because Gym has none.
 */
#include "game/screens/PanelShopPlayer.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/ProgressionSupport.h"
#include "game/screens/ScreenSupport.h"
#include "game/screens/VideoUnlocks.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"

// The position is the value stored as the selected skin, so reordering the rows would make saved
// selections point at other skins. Captureless lambdas convert to the plain function pointers that
// SkinControls holds, and the flag is read afresh on each call.
const std::array<PanelShopPlayer::SkinControls, PanelShopPlayer::kSkins> PanelShopPlayer::kControls{{
    {&PanelShopPlayer::btnBuyGym, &PanelShopPlayer::btnFreeGym, nullptr, [] { return GameData::Character_Gym(); }},
    {&PanelShopPlayer::btnBuyClown, &PanelShopPlayer::btnFreeClown, &PanelShopPlayer::txtVideoClown,
        [] { return GameData::Character_Clown(); }},
    {&PanelShopPlayer::btnBuySoccer, &PanelShopPlayer::btnFreeSoccer, &PanelShopPlayer::txtVideoSoccer,
        [] { return GameData::Character_Soccer(); }},
    {&PanelShopPlayer::btnBuySuit, &PanelShopPlayer::btnFreeSuit, &PanelShopPlayer::txtVideoSuit,
        [] { return GameData::Character_Suit(); }},
    {&PanelShopPlayer::btnBuyNormal, &PanelShopPlayer::btnFreeNormal, &PanelShopPlayer::txtVideoNormal,
        [] { return GameData::Character_Normal(); }},
}};

namespace {

/// The unlock row of the skin with `index` (1 to 4).
const VideoUnlock& UnlockOf(int index)
{
    // Clown, index 1, reads row 0 and Normal, index 4, reads row 3. Index 0 would wrap to a huge
    // subscript, so Gym must not get here.
    return VideoUnlocks::Skins()[static_cast<std::size_t>(index - 1)];
}

// The order in which `Init` walks the skins: Soccer, Clown, Gym, Suit, Normal.
constexpr std::array<int, PanelShopPlayer::kSkins> kInitOrder{2, 1, 0, 3, 4};

} // namespace

// Each skin field is visited under its own member name, so a renamed member needs its string here
// checked too.
void PanelShopPlayer::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("btnBuySoccer", btnBuySoccer);
    visitor.Field("btnBuyClown", btnBuyClown);
    visitor.Field("btnBuyGym", btnBuyGym);
    visitor.Field("btnBuySuit", btnBuySuit);
    visitor.Field("btnBuyNormal", btnBuyNormal);
    visitor.Field("btnFreeSoccer", btnFreeSoccer);
    visitor.Field("btnFreeClown", btnFreeClown);
    visitor.Field("btnFreeGym", btnFreeGym);
    visitor.Field("btnFreeSuit", btnFreeSuit);
    visitor.Field("btnFreeNormal", btnFreeNormal);
    visitor.Field("freeOn", freeOn);
    visitor.Field("freeOff", freeOff);
    visitor.Field("txtVideoClown", txtVideoClown);
    visitor.Field("txtVideoSoccer", txtVideoSoccer);
    visitor.Field("txtVideoSuit", txtVideoSuit);
    visitor.Field("txtVideoNormal", txtVideoNormal);
}

void PanelShopPlayer::OnEnable()
{
    Init();
    ScreenSupport::ShowBanner();
}

void PanelShopPlayer::Init()
{
    for (const int index : kInitOrder) {
        const SkinControls& skin = kControls[static_cast<std::size_t>(index)];
        // Only a flag of exactly 1 counts as owned; with any other value the video button shows
        // and the select control hides.
        const bool owned = skin.owned() == 1;
        ProgressionSupport::SetActive(this->*skin.buy, !owned);
        ProgressionSupport::SetActive(this->*skin.select, owned);
        // The null test does two jobs for Gym: it avoids using a null member pointer and keeps
        // index 0 away from UnlockOf.
        if (!owned && skin.progress != nullptr) {
            ProgressionSupport::SetText(this->*skin.progress, VideoUnlocks::ProgressText(UnlockOf(index)));
        }
    }
    // A stored skin index outside 0..4 leaves the marks as they were.
    const int selected = GameData::Character();
    if (selected < 0 || selected >= kSkins) {
        return;
    }
    for (int index = 0; index < kSkins; ++index) {
        // The mark is the Image on the select control itself, so both the reference and the
        // component are tested before the sprite is set. With 2 selected, Soccer gets freeOn and
        // the other four freeOff.
        const engine::Ref<engine::GameObject>& select = this->*kControls[static_cast<std::size_t>(index)].select;
        if (engine::Image* image = select ? select->GetComponent<engine::Image>() : nullptr) {
            image->sprite = index == selected ? freeOn : freeOff;
        }
    }
}

void PanelShopPlayer::SelectSkin(int index)
{
    // The interstitial request comes before the click.
    ScreenSupport::ShowInterstitial();
    ScreenSupport::Click();
    // Must be stored before OnOffFree, because the level it starts is spawned wearing the selected
    // skin.
    GameData::Character(index);
    OnOffFree();
}

void PanelShopPlayer::BtnCharacter_Gym()
{
    SelectSkin(0);
}
void PanelShopPlayer::BtnCharacter_Clown()
{
    SelectSkin(1);
}
void PanelShopPlayer::BtnCharacter_Soccer()
{
    SelectSkin(2);
}
void PanelShopPlayer::BtnCharacter_Suit()
{
    SelectSkin(3);
}
// Index 4 is the Normal row of kControls, despite the spelling of the handler's name.
void PanelShopPlayer::BtnCharacter_Nomarl()
{
    SelectSkin(4);
}

void PanelShopPlayer::OnOffFree()
{
    // The panel swap depends on the hub; the level start below does not.
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelShopPlayer);
        ui->Show(&UIController::panelHome);
    }
    ProgressionSupport::StartCurrentLevel();
}

// Takes 1 to 4 only, since the index goes straight to UnlockOf. Nothing is credited here: that
// happens in the callback passed to WatchVideoFor.
void PanelShopPlayer::BuySkin(int index)
{
    ScreenSupport::Click();
    // Lets the callback find out whether the panel outlived the video. If it did, CreditVideo also
    // refreshes the controls; if not, only the credit is added.
    const engine::Ref<PanelShopPlayer> self(this);
    ProgressionSupport::WatchVideoFor(UnlockOf(index), [self, index] {
        if (self) {
            self->CreditVideo(index);
        } else {
            VideoUnlocks::AddVideo(UnlockOf(index));
        }
    });
}

void PanelShopPlayer::BtnBuy_Clown()
{
    BuySkin(1);
}
void PanelShopPlayer::BtnBuy_Soccer()
{
    BuySkin(2);
}
void PanelShopPlayer::BtnBuy_Suit()
{
    BuySkin(3);
}
void PanelShopPlayer::BtnBuy_Nomarl()
{
    BuySkin(4);
}

void PanelShopPlayer::CreditVideo(int index)
{
    const VideoUnlock& unlock = UnlockOf(index);
    const SkinControls& skin = kControls[static_cast<std::size_t>(index)];
    const bool unlocked = VideoUnlocks::AddVideo(unlock);
    // Uses the progress pointer without a null test, which holds because the buy handlers pass 1
    // to 4 and only Gym's pointer is null. It runs after AddVideo so that the new count is shown.
    ProgressionSupport::SetText(this->*skin.progress, VideoUnlocks::ProgressText(unlock));
    // Until the last video needed, the button stays up for another one. The unlock then swaps the
    // two controls without selecting the skin.
    if (unlocked) {
        ProgressionSupport::SetActive(this->*skin.buy, false);
        ProgressionSupport::SetActive(this->*skin.select, true);
    }
}

void PanelShopPlayer::BtnBack()
{
    ScreenSupport::ShowInterstitial();
    ScreenSupport::Click();
    // Stores no skin first, so the level spawns with the selection as it stood. Unlike in
    // OnOffFree, this comes before the panel swap.
    ProgressionSupport::StartCurrentLevel();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelShopPlayer);
        ui->Show(&UIController::panelHome);
    }
}

// Makes no interstitial request and starts no level, unlike BtnBack.
void PanelShopPlayer::BtnShopCoin()
{
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Show(&UIController::panelShopCoin);
        ui->Hide(&UIController::panelShopPlayer);
    }
}
