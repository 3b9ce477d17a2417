#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class RectTransform;
class ScrollRect;
} // namespace engine

class Counter_Custom;
class Item_Custom;
class LeaderBoardData_Custom;

/// The rank pop-up: grows from nothing, lists invented players around the player's new rank,
/// counts the player's floating row from the old rank to the new one while the list scrolls,
/// then settles the player into their row. Each showing spawns a fresh copy from the template
/// that `Leaderboard_Custom` holds; `GetRankPlayer` runs on the template itself, so its `X` and
/// its rows' bone counts carry from one showing to the next.
class Popup_Custom : public engine::Component {
    TD_COMPONENT(Popup_Custom)
public:
    static constexpr int kActivatedX = 400; ///< `X` of a pop-up once it has been activated

    LeaderBoardData_Custom* data = nullptr;
    engine::Ref<Counter_Custom> playerRankCounter; ///< counts from the old to the new rank
    engine::Ref<Item_Custom> playerItem; ///< the floating row of the player
    engine::Ref<engine::GameObject> playerItemContainer; ///< holds the floating row
    std::vector<engine::Ref<Item_Custom>> allLeaders; ///< the rows, top to bottom (at least 3)
    engine::Ref<engine::GameObject> popup; ///< the card whose scale grows and shrinks
    engine::Ref<engine::ScrollRect> scrollView; ///< vertical position 0 (bottom) to 1 (top)
    engine::Ref<engine::RectTransform> contentRect; ///< the list's content
    int valuePlayer = 0; ///< the player's bone count; also the threshold of `GetRankPlayer`
    int X = 0; ///< base of the rows' bone counts; +10 on every `GetRankPlayer`
    bool isStop = false;

    void Fields(engine::FieldVisitor& visitor) override;
    /// `X` = 400.
    void Awake() override;

    /// Shows the pop-up object with its card at scale 0, the list at its top and still.
    void Reset();
    /// Raises `X` by 10, gives row j the bone count X − i − j, and returns `Sort` plus the
    /// number of rows whose count reaches `valuePlayer`: how many places the player climbs.
    /// `Y` is not used.
    int GetRankPlayer(int i, int Sort, int Y);
    /// The showing: rows ranked around `newRankPosition`, the grow, then either the player
    /// settled at once (the same rank) or the counter and the scroll, then the player settled;
    /// `onComplete` last.
    void Show(int oldRankPosition, int newRankPosition, std::function<void()> onComplete);
    /// Scrolls the list from the middle to the top (`isUp`) or the bottom over the counter's
    /// duration.
    void ScrollRank(bool isUp, std::function<void()> onComplete);
    /// Scales the card from `start` to `target` over `duration` seconds.
    void ResizePopup(engine::Vector2 start, engine::Vector2 target, float duration, std::function<void()> onComplete);
    /// Shrinks and hides the pop-up, then `onComplete`; nothing at all (no `onComplete`) when the
    /// pop-up is not up.
    void Hide(std::function<void()> onComplete);

    /// The row that takes the player: the rank's own row near the top when climbing (1 -> 0,
    /// 2 -> 1, else 2), the third from the bottom when falling.
    static int TargetRow(int oldRankPosition, int newRankPosition, int rows);
    /// Row `row`'s rank when row `target` shows `newRankPosition`.
    static int RowRank(int newRankPosition, int target, int row) { return newRankPosition - target + row; }

    /// Takes over what a showing changes on the template (`X`, the player's value and every
    /// row's name and counts), as a copy of the template made now would have them.
    void TakeTemplateValues(const Popup_Custom& source);

private:
    void SettlePlayer(int target, int newRankPosition);
};
