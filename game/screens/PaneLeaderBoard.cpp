/*
 * Runs the ranking step before the win screen: enabling it hides Next and schedules its return,
 * and tapping Next swaps this panel for the win panel.
 */
#include "game/screens/PaneLeaderBoard.h"

#include "game/screens/ScreenSupport.h"
#include "game/shell/UIController.h"

void PaneLeaderBoard::OnEnable()
{
    ScreenSupport::PlayWinSound();
    if (btnNext) {
        btnNext->SetActive(false);
    }
    Invoke(&PaneLeaderBoard::OnBtnNext, kNextDelay);
}

void PaneLeaderBoard::OnBtnNext()
{
    if (btnNext) {
        btnNext->SetActive(true);
    }
}

void PaneLeaderBoard::BtnNext()
{
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Show(&UIController::panelWin);
        ui->Hide(&UIController::panelLeader);
    }
}
