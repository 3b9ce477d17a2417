/*
 * Offers a locked map in exchange for watched videos and starts that map once it is earned.
 * Enabling the panel clears the level, hides the four groups and shows the one that VideoUnlocks
 * names for the stored HighestQuiz. A video button runs WatchVideo, whose callback leads to
 * CreditVideo, which stores the new index, starts the level and closes the panel. Maps are
 * numbered from 1 here while the stored index starts at 0, so map 4 has index 3.
 */
#include "game/screens/PanelUnlockMap.h"

#include "engine/ui/Text.h"
#include "game/screens/ProgressionSupport.h"
#include "game/screens/ScreenSupport.h"
#include "game/screens/VideoUnlocks.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"

const std::array<PanelUnlockMap::ObjectField, 4> PanelUnlockMap::kItems{
    &PanelUnlockMap::item4, &PanelUnlockMap::item5, &PanelUnlockMap::item6, &PanelUnlockMap::item7};
const std::array<PanelUnlockMap::TextField, 4> PanelUnlockMap::kProgressTexts{
    &PanelUnlockMap::txtVideo4, &PanelUnlockMap::txtVideo5, &PanelUnlockMap::txtVideo6, &PanelUnlockMap::txtVideo7};

namespace {

// Turns maps 4 to 7 into array positions 0 to 3. A map below 4 would wrap to a huge unsigned
// position, so callers must stay in that range.
std::size_t Slot(int map)
{
    return static_cast<std::size_t>(map - 4);
}
const VideoUnlock& UnlockOf(int map)
{
    return VideoUnlocks::Maps()[Slot(map)];
}

void ClosePanel()
{
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelUnlock);
    }
}

} // namespace

void PanelUnlockMap::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("item4", item4);
    visitor.Field("item5", item5);
    visitor.Field("item6", item6);
    visitor.Field("item7", item7);
    visitor.Field("txtVideo4", txtVideo4);
    visitor.Field("txtVideo5", txtVideo5);
    visitor.Field("txtVideo6", txtVideo6);
    visitor.Field("txtVideo7", txtVideo7);
}

void PanelUnlockMap::OnEnable()
{
    ProgressionSupport::RemoveLevel();
    for (const ObjectField item : kItems) {
        ProgressionSupport::SetActive(this->*item, false);
    }
    const VideoUnlock* offered = VideoUnlocks::MapAt(GameData::HighestQuiz());
    if (offered == nullptr) {
        return;
    }
    const int map = offered->index + 1;
    ProgressionSupport::SetActive(this->*kItems[Slot(map)], true);
    ProgressionSupport::SetText(this->*kProgressTexts[Slot(map)], VideoUnlocks::ProgressText(*offered));
}

void PanelUnlockMap::WatchVideo(int map)
{
    ScreenSupport::Click();
    const engine::Ref<PanelUnlockMap> self(this);
    // The video may end after the panel is gone. The Ref then tests false and the video is still
    // counted, but no level is started from here.
    ProgressionSupport::WatchVideoFor(UnlockOf(map), [self, map] {
        if (self) {
            self->CreditVideo(map);
        } else {
            VideoUnlocks::AddVideo(UnlockOf(map));
        }
    });
}

void PanelUnlockMap::BtnCoin()
{
    WatchVideo(4);
}
void PanelUnlockMap::BtnCoin5()
{
    WatchVideo(5);
}
void PanelUnlockMap::BtnCoin6()
{
    WatchVideo(6);
}
void PanelUnlockMap::BtnCoin7()
{
    WatchVideo(7);
}

void PanelUnlockMap::CreditVideo(int map)
{
    const VideoUnlock& unlock = UnlockOf(map);
    // With unlockFirst a single video is enough: the map is owned at once, without asking AddVideo
    // whether the count is reached.
    if (unlock.unlockFirst) {
        // Map 4 is unlocked and started before its count is raised.
        unlock.setOwned(1);
        GameData::HighestQuiz(unlock.index);
        ProgressionSupport::StartCurrentLevel();
        unlock.setCount(unlock.count() + 1);
        ProgressionSupport::SetText(this->*kProgressTexts[Slot(map)], VideoUnlocks::ProgressText(unlock));
        ClosePanel();
        return;
    }
    const bool unlocked = VideoUnlocks::AddVideo(unlock);
    ProgressionSupport::SetText(this->*kProgressTexts[Slot(map)], VideoUnlocks::ProgressText(unlock));
    if (unlocked) {
        // The index is stored before the start because StartCurrentLevel is given no map of its
        // own.
        GameData::HighestQuiz(unlock.index);
        ProgressionSupport::StartCurrentLevel();
        ClosePanel();
    }
}

void PanelUnlockMap::BtnExit()
{
    ScreenSupport::ShowInterstitial();
    GameData::HighestQuiz(0);
    ProgressionSupport::StartCurrentLevel();
    ClosePanel();
}
