/*
 * Keeps the player's stored rank and runs the pop-up that shows it climbing. Showing reads the old
 * rank, works out the new one, saves it and starts a coroutine that spawns a fresh pop-up, resets
 * it, waits a frame and then plays it. Hiding acts on whichever copy was spawned last.
 */
#include "game/screens/Leaderboard_Custom.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "game/screens/LeaderBoardData_Custom.h"
#include "game/screens/Popup_Custom.h"
#include "game/screens/RankPopupLayout.h"

void Leaderboard_Custom::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("data", data);
    visitor.Field("leaderBoardPopup", leaderBoardPopup);
    visitor.Field("_popup", _popup);
    visitor.Field("eventSystem", eventSystem);
    visitor.Field("i", i);
    visitor.Field("Y", Y);
    visitor.Field("Sort", Sort);
}

void Leaderboard_Custom::Awake()
{
    if (_instance && _instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    _instance = this;
}

int Leaderboard_Custom::GetRank() const
{
    return engine::PlayerPrefs::GetInt(PlayerRankKey, kDefaultRank);
}

void Leaderboard_Custom::Reset()
{
    engine::PlayerPrefs::SetInt(PlayerRankKey, kDefaultRank);
    engine::PlayerPrefs::Save();
}

PlayerInfo Leaderboard_Custom::CreatePlayerInfo()
{
    return data != nullptr ? data->CreatePlayerInfo() : PlayerInfo{};
}

void Leaderboard_Custom::Show(std::function<void()> onComplete)
{
    // The step comes from the template itself, so without one the rank stays unchanged and
    // `onComplete` is not called.
    if (!leaderBoardPopup) {
        engine::Debug::LogError("Leaderboard_Custom: no pop-up template is set; nothing is shown");
        return;
    }
    const int oldRank = GetRank();
    const int step = leaderBoardPopup->GetRankPlayer(i, Sort, Y);
    // From rank 25 a step of 4 gives 21; from rank 3 a step of 5 would give -2 and is held at 1.
    Show(oldRank, ClimbedRank(oldRank, step), std::move(onComplete));
}

void Leaderboard_Custom::Show(int oldRankPosition, int newRankPosition, std::function<void()> onComplete)
{
    // Saved before the animation starts, so the new rank holds even if the routine never finishes.
    engine::PlayerPrefs::SetInt(PlayerRankKey, newRankPosition);
    engine::PlayerPrefs::Save();
    StartCoroutine(ShowRoutine(oldRankPosition, newRankPosition, std::move(onComplete)));
}

engine::Routine Leaderboard_Custom::ShowRoutine(
    int oldRankPosition, int newRankPosition, std::function<void()> onComplete)
{
    InitializeComponents();
    if (_popup) {
        _popup->Reset();
    }
    co_await engine::NextFrame();
    // Tested again because the pop-up can be destroyed during the frame's wait; `onComplete` is
    // then dropped.
    if (_popup) {
        _popup->Show(oldRankPosition, newRankPosition, std::move(onComplete));
    }
}

void Leaderboard_Custom::Hide(std::function<void()> onComplete)
{
    // With no pop-up alive, `onComplete` is not called, so a caller must not rely on it to
    // continue.
    if (_popup) {
        _popup->Hide(std::move(onComplete));
    }
}

void Leaderboard_Custom::InitializeComponents()
{
    if (!leaderBoardPopup) {
        return;
    }
    if (_popup) {
        engine::Destroy(&_popup->gameObject());
    }
    _popup = SpawnRankPopup(*leaderBoardPopup, transform());
}
