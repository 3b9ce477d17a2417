/*
 * Thin static helpers that look up a singleton at the moment of the call and forward to it;
 * nothing is cached here, and a null lookup ends the call. The one with a flow of its own is the
 * video request, which goes through ScreenSupport and finishes in a callback.
 */
#include "game/screens/ProgressionSupport.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/ScreenSupport.h"
#include "game/screens/VideoUnlocks.h"
#include "game/services/AdsManager.h"
#include "game/shell/GameData.h"

void ProgressionSupport::StartCurrentLevel()
{
    // Read before the lookup, so that the error line can name the level that did not start.
    const int level = GameData::HighestQuiz();
    if (GameManager* game = ScreenSupport::Game()) {
        game->startGame(level);
        return;
    }
    engine::Debug::LogError("screens: there is no game manager; level " + std::to_string(level) + " is not started");
}

void ProgressionSupport::RemoveLevel()
{
    if (GameManager* game = ScreenSupport::Game()) {
        game->RemoveLevelObjects();
    }
}

void ProgressionSupport::UpdateCoin()
{
    if (GameManager* game = ScreenSupport::Game()) {
        game->UpdateCoin();
    }
}

void ProgressionSupport::HideBanner()
{
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        ads->HideBanner();
    }
}

void ProgressionSupport::WatchVideoFor(const VideoUnlock& unlock, std::function<void()> credit)
{
    // Here `credit` runs before this call returns. It must hold a function: calling an empty
    // std::function throws.
    if (!ScreenSupport::AdsOn()) {
        credit();
        return;
    }
    // Worked out now and captured by value, so the callback keeps no reference to `unlock`.
    const std::string event = VideoUnlocks::RewardEvent(unlock);
    ScreenSupport::ShowVideoReward(
        [credit = std::move(credit), event](bool earned) {
            if (!earned) {
                return;
            }
            ScreenSupport::LoadRewardedAd();
            credit();
            ScreenSupport::LogEvent(event);
        },
        unlock.placement);
}

void ProgressionSupport::SetActive(const engine::Ref<engine::GameObject>& object, bool active)
{
    if (object) {
        object->SetActive(active);
    }
}

void ProgressionSupport::SetText(const engine::Ref<engine::Text>& label, const std::string& text)
{
    if (label) {
        label->text = text;
    }
}
