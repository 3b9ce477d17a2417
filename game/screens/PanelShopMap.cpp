/*
 * Runs the map shop on top of flags and counters stored outside the panel. Enabling the panel
 * reads them into the controls; after that each numbered button handler passes its map to one
 * shared routine, either for selecting or for watching a video. Selecting stores the map, then
 * swaps the panels and starts the level, in that order. A watched video comes back through a
 * callback that adds the credit and updates just that map's controls. Tables of member pointers
 * let one loop or routine serve the separately named fields.
 */
#include "game/screens/PanelShopMap.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/ProgressionSupport.h"
#include "game/screens/ScreenSupport.h"
#include "game/screens/VideoUnlocks.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"

// Position i holds the field of map i + 1, so Slot(4) = 3 gives btnBuyMap4. The select and mark
// tables below keep the same order.
const std::array<PanelShopMap::ObjectField, PanelShopMap::kMaps> PanelShopMap::kBuyControls{&PanelShopMap::btnBuyMap1,
    &PanelShopMap::btnBuyMap2, &PanelShopMap::btnBuyMap3, &PanelShopMap::btnBuyMap4, &PanelShopMap::btnBuyMap5,
    &PanelShopMap::btnBuyMap6, &PanelShopMap::btnBuyMap7};
const std::array<PanelShopMap::ObjectField, PanelShopMap::kMaps> PanelShopMap::kSelectControls{
    &PanelShopMap::btnFreeMap1, &PanelShopMap::btnFreeMap2, &PanelShopMap::btnFreeMap3, &PanelShopMap::btnFreeMap4,
    &PanelShopMap::btnFreeMap5, &PanelShopMap::btnFreeMap6, &PanelShopMap::btnFreeMap7};
const std::array<PanelShopMap::ImageField, PanelShopMap::kMaps> PanelShopMap::kMarks{&PanelShopMap::imgFreeMap1,
    &PanelShopMap::imgFreeMap2, &PanelShopMap::imgFreeMap3, &PanelShopMap::imgFreeMap4, &PanelShopMap::imgFreeMap5,
    &PanelShopMap::imgFreeMap6, &PanelShopMap::imgFreeMap7};
// Position 0 belongs to map 4, not map 1, so callers index it with Slot(map - 3): map 7 gives
// Slot(4) = 3, the last entry.
const std::array<PanelShopMap::TextField, 4> PanelShopMap::kProgressTexts{
    &PanelShopMap::txtVideo4, &PanelShopMap::txtVideo5, &PanelShopMap::txtVideo6, &PanelShopMap::txtVideo7};

namespace {

// Turns a map number, counted from 1, into a table index. Map 0 must not be passed: -1 cast to
// size_t is a huge index.
std::size_t Slot(int map)
{
    return static_cast<std::size_t>(map - 1);
}

/// Map 4 to 7's row of the unlock table.
const VideoUnlock& UnlockOf(int map)
{
    // Map 4 reads row 0 and map 7 row 3. A map below 4 would wrap to a huge index, so callers keep
    // to the maps that are unlocked by video.
    return VideoUnlocks::Maps()[static_cast<std::size_t>(map - 4)];
}

} // namespace

// Names and fields are paired by position alone. Reordering a name list without its pointer table
// would hand the visitor a field under another map's name.
void PanelShopMap::Fields(engine::FieldVisitor& visitor)
{
    static constexpr std::array kBuyNames{
        "btnBuyMap1", "btnBuyMap2", "btnBuyMap3", "btnBuyMap4", "btnBuyMap5", "btnBuyMap6", "btnBuyMap7"};
    static constexpr std::array kSelectNames{
        "btnFreeMap1", "btnFreeMap2", "btnFreeMap3", "btnFreeMap4", "btnFreeMap5", "btnFreeMap6", "btnFreeMap7"};
    static constexpr std::array kMarkNames{
        "imgFreeMap1", "imgFreeMap2", "imgFreeMap3", "imgFreeMap4", "imgFreeMap5", "imgFreeMap6", "imgFreeMap7"};
    static constexpr std::array kProgressNames{"txtVideo4", "txtVideo5", "txtVideo6", "txtVideo7"};
    for (std::size_t i = 0; i < kBuyControls.size(); ++i) {
        visitor.Field(kBuyNames[i], this->*kBuyControls[i]);
    }
    for (std::size_t i = 0; i < kSelectControls.size(); ++i) {
        visitor.Field(kSelectNames[i], this->*kSelectControls[i]);
    }
    for (std::size_t i = 0; i < kMarks.size(); ++i) {
        visitor.Field(kMarkNames[i], this->*kMarks[i]);
    }
    visitor.Field("freeOn", freeOn);
    visitor.Field("freeOff", freeOff);
    for (std::size_t i = 0; i < kProgressTexts.size(); ++i) {
        visitor.Field(kProgressNames[i], this->*kProgressTexts[i]);
    }
}

void PanelShopMap::OnEnable()
{
    Init();
    ScreenSupport::ShowBanner();
}

void PanelShopMap::Init()
{
    // Maps 1 to 3 are left out because they have no unlock row; the layout has already hidden
    // their video buttons.
    for (int map = 4; map <= kMaps; ++map) {
        const VideoUnlock& unlock = UnlockOf(map);
        const bool unlocked = unlock.owned() == 1;
        ProgressionSupport::SetActive(this->*kBuyControls[Slot(map)], !unlocked);
        ProgressionSupport::SetActive(this->*kSelectControls[Slot(map)], unlocked);
        if (!unlocked) {
            ProgressionSupport::SetText(this->*kProgressTexts[Slot(map - 3)], VideoUnlocks::ProgressText(unlock));
        }
    }
    // A stored map index outside 0..6 leaves the marks as they were.
    const int current = GameData::HighestQuiz();
    if (current < 0 || current >= kMaps) {
        return;
    }
    // The stored index counts from 0: with 3 stored, map 4's mark gets freeOn and the other six
    // get freeOff. A mark that is not set is skipped.
    for (int i = 0; i < kMaps; ++i) {
        if (engine::Image* mark = (this->*kMarks[static_cast<std::size_t>(i)]).Get()) {
            mark->sprite = i == current ? freeOn : freeOff;
        }
    }
}

void PanelShopMap::SelectMap(int map)
{
    // The interstitial request comes before the click.
    ScreenSupport::ShowInterstitial();
    ScreenSupport::Click();
    // Map 5 is saved as 4. This must come before OnOffFree, which starts the level of whichever
    // map is current by then.
    GameData::HighestQuiz(map - 1);
    OnOffFree();
}

void PanelShopMap::Select_Map1()
{
    SelectMap(1);
}
void PanelShopMap::Select_Map2()
{
    SelectMap(2);
}
void PanelShopMap::Select_Map3()
{
    SelectMap(3);
}
void PanelShopMap::Select_Map4()
{
    SelectMap(4);
}
void PanelShopMap::Select_Map5()
{
    SelectMap(5);
}
void PanelShopMap::Select_Map6()
{
    SelectMap(6);
}
void PanelShopMap::Select_Map7()
{
    SelectMap(7);
}

void PanelShopMap::OnOffFree()
{
    // Without a hub the panel swap is skipped, but the level still starts.
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelShopMap);
        ui->Show(&UIController::panelHome);
    }
    ProgressionSupport::StartCurrentLevel();
}

void PanelShopMap::BuyMap(int map)
{
    ScreenSupport::Click();
    // The callback holds a Ref instead of a raw this, so it can tell whether the panel still
    // exists when the video pays out.
    const engine::Ref<PanelShopMap> self(this);
    ProgressionSupport::WatchVideoFor(UnlockOf(map), [self, map] {
        if (self) {
            self->CreditVideo(map);
        } else {
            // There is no panel left to refresh, but the video still counts: the credit is added
            // to the unlock row directly.
            VideoUnlocks::AddVideo(UnlockOf(map));
        }
    });
}

void PanelShopMap::Buy_Map4()
{
    BuyMap(4);
}
void PanelShopMap::Buy_Map5()
{
    BuyMap(5);
}
void PanelShopMap::Buy_Map6()
{
    BuyMap(6);
}
void PanelShopMap::Buy_Map7()
{
    BuyMap(7);
}

void PanelShopMap::CreditVideo(int map)
{
    const VideoUnlock& unlock = UnlockOf(map);
    const bool unlocked = VideoUnlocks::AddVideo(unlock);
    // Composed after AddVideo, so the text takes in the video just credited.
    ProgressionSupport::SetText(this->*kProgressTexts[Slot(map - 3)], VideoUnlocks::ProgressText(unlock));
    // Only the two controls swap. The marks stay as they are, because an unlock does not change
    // the current map.
    if (unlocked) {
        ProgressionSupport::SetActive(this->*kBuyControls[Slot(map)], false);
        ProgressionSupport::SetActive(this->*kSelectControls[Slot(map)], true);
    }
}

void PanelShopMap::BtnBack()
{
    ScreenSupport::ShowInterstitial();
    ScreenSupport::Click();
    // The level starts before the panels swap, the reverse of OnOffFree. No map is stored on this
    // path, so the one already current is used.
    ProgressionSupport::StartCurrentLevel();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelShopMap);
        ui->Show(&UIController::panelHome);
    }
}

void PanelShopMap::BtnShopCoin()
{
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Show(&UIController::panelShopCoin);
        ui->Hide(&UIController::panelShopMap);
    }
}
