#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/screens/PlayerInfo.h"
#include "game/shell/UtilGame.h"

#include <functional>

class LeaderBoardData_Custom;
class Popup_Custom;

/// The rank pop-up's controller, one per run: keeps the pop-up's own rank in the store under
/// "Mok.player.rank" (25 when absent), improves it on every showing by the step the template
/// computes, never past 1, and spawns a fresh pop-up from the template for each showing.
class Leaderboard_Custom : public engine::Component {
    TD_COMPONENT(Leaderboard_Custom)
public:
    static constexpr const char* PlayerRankKey = "Mok.player.rank";
    static constexpr int kDefaultRank = 25;

    LeaderBoardData_Custom* data = nullptr;
    engine::Ref<Popup_Custom> leaderBoardPopup; ///< the template: an inactive pop-up each showing copies
    static inline engine::Ref<Leaderboard_Custom> _instance;
    engine::Ref<Popup_Custom> _popup; ///< the copy of the latest showing
    engine::Ref<engine::GameObject> eventSystem;
    int i = 0; ///< passed to `GetRankPlayer`
    int Y = 0;
    int Sort = 0;

    void Fields(engine::FieldVisitor& visitor) override;
    /// The first controller registers itself; a later one removes its own object.
    void Awake() override;

    static Leaderboard_Custom* Instance() { return _instance.Get(); }

    /// The stored rank, 25 when absent.
    int GetRank() const;
    /// Stores 25.
    void Reset();
    PlayerInfo CreatePlayerInfo();

    /// Computes the new rank from the template's step and shows it.
    void Show(std::function<void()> onComplete);
    /// Stores `newRankPosition`, then spawns and shows the pop-up.
    void Show(int oldRankPosition, int newRankPosition, std::function<void()> onComplete);
    /// Hides the current pop-up, when one has been spawned.
    void Hide(std::function<void()> onComplete);
    /// `_popup` = a new copy of the template, under this object. The previous copy is removed:
    /// nothing could close it any more.
    void InitializeComponents();

    /// The rank after a showing that climbs `step` places from `oldRank`: never better than 1.
    static int ClimbedRank(int oldRank, int step)
    {
        const int climbed = UtilGame::SaturatingSubtract(oldRank, step);
        return climbed < 1 ? 1 : climbed;
    }

private:
    engine::Routine ShowRoutine(int oldRankPosition, int newRankPosition, std::function<void()> onComplete);
};
