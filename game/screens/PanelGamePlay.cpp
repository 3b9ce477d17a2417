/*
 * Runs the play HUD's life on screen. OnEnable prepares it for a fresh level: it decides whether
 * the first-time hint shows, writes the map caption, clears the game manager's tallies and points
 * the small camera at the current body. OnDisable hides the controls and ends held nudges, and
 * BtnSkip leaves the level for the leaderboard. References are tested before use, so an unset one
 * only drops its own part of the HUD.
 */
#include "game/screens/PanelGamePlay.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/play/CameraFollow.h"
#include "game/play/GameManager.h"
#include "game/screens/ScreenSupport.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"
#include "game/shell/UtilGame.h"

#include <string>

void PanelGamePlay::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("txtMap", txtMap);
    visitor.Field("bot", bot);
    visitor.Field("tapToMove", tapToMove);
    visitor.Field("anim1", anim1);
    visitor.Field("anim2", anim2);
    visitor.Field("cameraMini", cameraMini);
}

// The sum goes through SaturatingAdd because a plain + 1 on the largest int would be signed
// overflow, which is undefined.
std::string PanelGamePlay::MapCaption(int highestQuiz)
{
    return "MAP " + std::to_string(UtilGame::SaturatingAdd(highestQuiz, 1));
}

void PanelGamePlay::SetHintAnimations(bool enabled)
{
    if (anim1) {
        anim1->SetEnabled(enabled);
    }
    if (anim2) {
        anim2->SetEnabled(enabled);
    }
}

void PanelGamePlay::OnEnable()
{
    // The flag is set as soon as the hint appears, not when it ends, so leaving the HUD within the
    // 3 seconds does not bring the hint back next time.
    if (GameData::Tutorial() == 0) {
        if (tapToMove) {
            tapToMove->SetActive(true);
        }
        SetHintAnimations(true);
        Invoke(&PanelGamePlay::OffAnim, kHintSeconds);
        GameData::Tutorial(1);
    } else {
        if (tapToMove) {
            tapToMove->SetActive(false);
        }
        SetHintAnimations(false);
    }
    if (txtMap) {
        txtMap->text = MapCaption(GameData::HighestQuiz());
    }
    if (GameManager* game = ScreenSupport::Game()) {
        game->ReleaseNudges();
        // Zeroed before UpdateCoinIngame, so that call works from 0 and not from the previous
        // level's count.
        game->coinInGame = 0;
        game->UpdateCoinIngame();
        game->ResetImageBody();
    }
    if (bot) {
        bot->SetActive(true);
    }
    // The body is looked up again at each opening. If no object has the tag, nullptr is passed on,
    // which replaces a target left from an earlier level.
    if (cameraMini) {
        engine::GameObject* body = engine::GameObject::FindWithTag("BodyPlayer");
        engine::Transform* target = body != nullptr ? &body->transform() : nullptr;
        cameraMini->target = target;
        cameraMini->SetTarget(target);
    }
}

void PanelGamePlay::OnDisable()
{
    if (bot) {
        bot->SetActive(false);
    }
    // The nudge buttons hide with the HUD; a press they held is over.
    if (GameManager* game = ScreenSupport::Game()) {
        game->ReleaseNudges();
    }
}

void PanelGamePlay::OffAnim()
{
    if (tapToMove) {
        tapToMove->SetActive(false);
    }
    SetHintAnimations(false);
}

void PanelGamePlay::BtnSkip()
{
    // The skip can come during slow motion, so normal speed is put back before the leaderboard
    // opens.
    engine::Time::SetTimeScale(1.0f);
    ScreenSupport::Click();
    ScreenSupport::ShowInterstitial();
    if (GameManager* game = ScreenSupport::Game()) {
        game->RemoveLevelObjects();
    }
    if (UIController* ui = ScreenSupport::Hub()) {
        ui->Hide(&UIController::panelGamePlay);
        ui->Show(&UIController::panelLeader);
    }
}
