/*
 * Watches for the ragdoll coming to rest and then ends the level. Update sees isPlayFall and
 * starts the repeating ActiveFall; the first sample at rest clears isPlay and schedules Win, which
 * removes the level objects and swaps the play panel for the leaderboard.
 */
#include "game/play/CheckWin.h"

#include "engine/log/Log.h"
#include "game/play/GameManager.h"
#include "game/play/RestBeat.h"
#include "game/shell/GameData.h"
#include "game/shell/UIController.h"

void CheckWin::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("myRigidbody", myRigidbody);
    visitor.Field("Falling", Falling);
    visitor.Field("lastPosition", lastPosition);
}

void CheckWin::Start()
{
    lastPosition.y = transform().LocalPosition().y;
}

void CheckWin::Update()
{
    if (GameManager* manager = GameManager::Instance.Get(); manager != nullptr && manager->isPlayFall) {
        InvokeRepeating(&CheckWin::ActiveFall, kFirstTest, kTestPeriod);
        // Cleared at once, so the next frames don't start further repeating tests.
        manager->isPlayFall = false;
    }
    lastPosition = Vector3(transform().LocalPosition(), transform().LocalZ());
}

void CheckWin::ActiveFall()
{
    GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr || !manager->isPlay || !myRigidbody) {
        return;
    }
    const float v = myRigidbody->Velocity().y;
    // A speed of 0.001 counts as rest, while -0.002 is still falling.
    if (!(kRestBelow < v && v < kRestAbove)) {
        return;
    }
    Falling = true;
    if (manager->bot) {
        manager->bot->SetActive(false);
    }
    manager->ReleaseNudges(); // the nudge buttons are in `bot`
    Invoke(&CheckWin::Win, kWinDelay);
    // The repeating test returns early once this is false, so later samples don't schedule Win
    // again.
    manager->isPlay = false;
    if (auto* beat = manager->GetComponent<RestBeat>()) {
        beat->Begin(manager->coinInGame);
    }
}

void CheckWin::Win()
{
    engine::Debug::Log("Win");
    GameManager* manager = GameManager::Instance.Get();
    if (manager != nullptr) {
        manager->RemoveLevelObjects();
    }
    UIController* ui = SingletonMonoBehavior<UIController>::Instance();
    ui->Hide(&UIController::panelGamePlay);
    if (manager != nullptr) {
        // Copied before the panel shows, so the score is current by then.
        manager->scorce = GameData::ScorceData();
    }
    ui->Show(&UIController::panelLeader);
}
