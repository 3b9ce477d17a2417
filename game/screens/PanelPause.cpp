/*
 * Freezes game time while the menu is enabled and gives it back afterwards. OnEnable, LateUpdate
 * and OnDisable share m_resumeScale, the scale to return to; the buttons rely on deactivating the
 * object to trigger the restore.
 */
#include "game/screens/PanelPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/play/GameManager.h"
#include "game/screens/ProgressionSupport.h"
#include "game/screens/ScreenSupport.h"
#include "game/shell/UIController.h"

void PanelPause::Fields(engine::FieldVisitor& /*visitor*/)
{
}

void PanelPause::OnEnable()
{
    // A scale of 0 is not remembered, since closing the menu would then leave the game frozen; 1
    // is used instead. A slow-motion scale of 0.5 is kept as 0.5.
    m_resumeScale = engine::Time::TimeScale() > 0.0f ? engine::Time::TimeScale() : 1.0f;
    engine::Time::SetTimeScale(0.0f);
}

void PanelPause::LateUpdate()
{
    if (engine::Time::TimeScale() > 0.0f) {
        m_resumeScale = engine::Time::TimeScale();
        engine::Time::SetTimeScale(0.0f);
    }
}

void PanelPause::OnDisable()
{
    engine::Time::SetTimeScale(m_resumeScale);
}

void PanelPause::BtnResume()
{
    ScreenSupport::Click();
    // The menu deactivates itself directly, as no hub field holds it.
    gameObject().SetActive(false);
}

void PanelPause::BtnPauseSettings()
{
    ScreenSupport::Click();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Show(&UIController::panelSetting);
    }
}

void PanelPause::BtnPauseHome()
{
    ScreenSupport::Click();
    // Deactivating comes first: OnDisable puts back the remembered scale, perhaps slow motion, and
    // the normal speed set next has to win over it.
    gameObject().SetActive(false);
    // The level is abandoned, not finished: normal speed, no rest detection, no result panels.
    engine::Time::SetTimeScale(1.0f);
    if (GameManager* game = ScreenSupport::Game()) {
        game->RemoveLevelObjects();
        game->isPlay = false;
        game->isPlayFall = false;
        // Ends a nudge that was still held when the menu opened, so it does not carry over into
        // the level spawned below.
        game->OffClickLeft();
        game->OffClickRight();
    }
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelSetting);
        ui->Hide(&UIController::panelGamePlay);
        ui->Hide(&UIController::panelLeader);
        ui->Hide(&UIController::panelWin);
    }
    // The old level's objects are gone by now, so the new level does not overlap them.
    ProgressionSupport::StartCurrentLevel();
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Show(&UIController::panelHome);
    }
}
