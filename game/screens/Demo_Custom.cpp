/*
 * Passes the scene's start and the button clicks on to the current `Leaderboard_Custom`, looked up
 * anew at each call; with no instance, a call does nothing. Showing and hiding each hand over a
 * callback that writes a log line.
 */
#include "game/screens/Demo_Custom.h"

#include "engine/log/Log.h"
#include "game/screens/Leaderboard_Custom.h"

void Demo_Custom::Start()
{
    OnClickShow();
}

void Demo_Custom::OnClickShow()
{
    if (Leaderboard_Custom* board = Leaderboard_Custom::Instance()) {
        board->Show([] { engine::Debug::Log("Rank popup animation is finished!"); });
    }
}

void Demo_Custom::OnClickHide()
{
    if (Leaderboard_Custom* board = Leaderboard_Custom::Instance()) {
        board->Hide([] { engine::Debug::Log("Rank is hidden"); });
    }
}

void Demo_Custom::OnClickReset()
{
    if (Leaderboard_Custom* board = Leaderboard_Custom::Instance()) {
        board->Reset();
    }
}
