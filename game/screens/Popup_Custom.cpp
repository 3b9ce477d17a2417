/*
 * Plays the rank change pop-up over a list of invented players. Show fills the rows, grows the
 * card with ResizePopup, then runs the counter together with ScrollRank, and SettlePlayer finally
 * writes the player into the target row. The steps are chained through tween callbacks, each
 * holding a Ref to the pop-up, so the chain stops if the pop-up is destroyed. GetRankPlayer works
 * apart from this: it changes X and the rows' bone counts, and TakeTemplateValues carries such
 * values over to another instance.
 */
#include "game/screens/Popup_Custom.h"

#include "engine/anim/Tween.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/screens/Counter_Custom.h"
#include "game/screens/Item_Custom.h"
#include "game/screens/LeaderBoardData_Custom.h"
#include "game/screens/Leaderboard_Custom.h"

#include <string>

namespace {

// Without a Leaderboard_Custom instance the row gets an empty name and 0 bones, so Show can still
// fill the list.
PlayerInfo RandomPlayer()
{
    if (Leaderboard_Custom* board = Leaderboard_Custom::Instance()) {
        return board->CreatePlayerInfo();
    }
    return PlayerInfo{};
}

} // namespace

void Popup_Custom::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("data", data);
    visitor.Field("playerRankCounter", playerRankCounter);
    visitor.Field("playerItem", playerItem);
    visitor.Field("playerItemContainer", playerItemContainer);
    visitor.Field("allLeaders", allLeaders);
    visitor.Field("popup", popup);
    visitor.Field("scrollView", scrollView);
    visitor.Field("contentRect", contentRect);
    visitor.Field("valuePlayer", valuePlayer);
    visitor.Field("X", X);
    visitor.Field("isStop", isStop);
}

void Popup_Custom::Awake()
{
    // Replaces whatever value X was loaded with; a carried-over X therefore has to be copied in
    // after this has run.
    X = kActivatedX;
}

void Popup_Custom::Reset()
{
    gameObject().SetActive(true);
    if (popup) {
        popup->transform().SetLocalScale({0.0f, 0.0f});
    }
    if (scrollView) {
        scrollView->SetHorizontalNormalizedPosition(0.5f);
        scrollView->SetEnabled(false);
    }
    if (contentRect) {
        contentRect->anchoredPosition = {0.0f, 0.0f};
    }
}

// With X = 400, i = 5 and five rows, X becomes 410 and the rows get 405, 404, 403, 402 and 401. If
// valuePlayer is 403, three rows reach it and Sort grows by 3. Since X rises on each call, the
// same i gives counts 10 higher next time.
int Popup_Custom::GetRankPlayer(int i, int Sort, int /*Y*/)
{
    engine::Debug::Log(std::to_string(X));
    X += 10;
    for (std::size_t j = 0; j < allLeaders.size(); ++j) {
        const int bones = X - i - static_cast<int>(j);
        if (allLeaders[j]) {
            allLeaders[j]->Initialize_Bone(bones);
        }
        // Outside the null test on purpose of the count: an empty slot still adds to Sort, as its
        // position alone decides its bones.
        if (bones >= valuePlayer) {
            engine::Debug::Log("A");
            ++Sort;
        }
    }
    return Sort;
}

// An unchanged rank counts as climbing. Climbing to rank 2 gives row 1, so row 0 shows rank 1 and
// no rank above the first is needed; climbing to rank 10 gives row 2, with ranks 8 and 9 above.
// Falling in a list of 7 rows gives row 4. Fewer than three rows make the falling result negative,
// which SettlePlayer rejects.
int Popup_Custom::TargetRow(int oldRankPosition, int newRankPosition, int rows)
{
    if (newRankPosition <= oldRankPosition) {
        return newRankPosition < 3 ? newRankPosition - 1 : 2;
    }
    return rows - 3;
}

void Popup_Custom::Show(int oldRankPosition, int newRankPosition, std::function<void()> onComplete)
{
    const bool isUp = newRankPosition <= oldRankPosition;
    const PlayerInfo player{data != nullptr ? data->PlayerName() : std::string(), 0};
    const int rows = static_cast<int>(allLeaders.size());
    const int target = TargetRow(oldRankPosition, newRankPosition, rows);
    // Every row gets an invented player at first, the target row too; SettlePlayer overwrites that
    // one at the end. For new rank 10 and target 2 the ranks run 8, 9, 10, 11 and so on.
    for (int k = 0; k < rows; ++k) {
        if (Item_Custom* row = allLeaders[static_cast<std::size_t>(k)].Get()) {
            row->Initialize(RandomPlayer(), RowRank(newRankPosition, target, k));
        }
    }
    if (playerItemContainer) {
        playerItemContainer->SetActive(newRankPosition != oldRankPosition);
    }
    if (playerItem) {
        // The floating row starts at the old rank, and the counter moves it to the new one after
        // the card has grown.
        playerItem->Initialize(player, oldRankPosition);
    }
    if (playerRankCounter && data != nullptr) {
        // ScrollRank reads the same duration, so the counting and the scrolling take equally long.
        playerRankCounter->SetDuration(data->RankCounterAnimationDuration());
    }
    if (popup) {
        popup->transform().SetLocalScale({0.0f, 0.0f});
    }
    if (scrollView) {
        // The list stays disabled while the card grows and is enabled again in the callback.
        scrollView->SetEnabled(false);
    }

    const engine::Vector2 from = popup ? popup->transform().LocalScale() : engine::Vector2{};
    const float appear = data != nullptr ? data->PopupShowAnimationDuration() : 0.0f;
    const engine::Ref<Popup_Custom> self(this);
    ResizePopup(from, {1.0f, 1.0f}, appear, [self, isUp, target, oldRankPosition, newRankPosition, onComplete] {
        if (!self) {
            return;
        }
        if (self->scrollView) {
            self->scrollView->SetEnabled(true);
        }
        // With no change of rank there is nothing to count or scroll: the list jumps to its top
        // and the player is settled right away.
        if (newRankPosition == oldRankPosition) {
            if (self->playerItemContainer) {
                self->playerItemContainer->SetActive(false);
            }
            if (self->scrollView) {
                self->scrollView->SetVerticalNormalizedPosition(1.0f);
            }
            self->SettlePlayer(target, newRankPosition);
            if (onComplete) {
                onComplete();
            }
            return;
        }
        if (self->playerRankCounter) {
            self->playerRankCounter->SetCount(newRankPosition);
            self->playerRankCounter->SetPlayer(self->valuePlayer);
        }
        self->ScrollRank(isUp, [self, target, newRankPosition, onComplete] {
            if (!self) {
                return;
            }
            // The floating row goes before the list row takes the player, so the player is not
            // shown twice.
            if (self->playerItemContainer) {
                self->playerItemContainer->SetActive(false);
            }
            self->SettlePlayer(target, newRankPosition);
            if (onComplete) {
                onComplete();
            }
        });
    });
}

// Writes the player into their final row. A target outside the list is logged and skipped, and an
// empty slot is skipped silently; Show still calls its onComplete in both cases.
void Popup_Custom::SettlePlayer(int target, int newRankPosition)
{
    if (target < 0 || target >= static_cast<int>(allLeaders.size())) {
        engine::Debug::LogError("Popup_Custom: no row " + std::to_string(target) + " for the player among "
            + std::to_string(allLeaders.size()) + " rows");
        return;
    }
    Item_Custom* row = allLeaders[static_cast<std::size_t>(target)].Get();
    if (row == nullptr) {
        return;
    }
    row->ShowContent();
    row->Initialize(PlayerInfo{data != nullptr ? data->PlayerName() : std::string(), 0}, newRankPosition);
    // The PlayerInfo above carries 0 bones, so the player's count is passed separately, after
    // Initialize.
    row->Initialize_Bone(valuePlayer);
}

void Popup_Custom::ScrollRank(bool isUp, std::function<void()> onComplete)
{
    // The callback holds its own Ref to the view, so a view destroyed during the scroll is
    // skipped.
    const engine::Ref<engine::ScrollRect> view = scrollView;
    const float duration = data != nullptr ? data->RankCounterAnimationDuration() : 0.0f;
    // The position starts from the middle, 0.5, wherever the list stood before.
    engine::Tween::Float(
        this, 0.5f, isUp ? 1.0f : 0.0f, duration,
        [view](float position) {
            if (view) {
                view->SetVerticalNormalizedPosition(position);
            }
        },
        std::move(onComplete));
}

void Popup_Custom::ResizePopup(
    engine::Vector2 start, engine::Vector2 target, float duration, std::function<void()> onComplete)
{
    const engine::Ref<engine::GameObject> card = popup;
    engine::Tween::Float(
        this, 0.0f, 1.0f, duration,
        [card, start, target](float value) {
            if (card) {
                // The clamp keeps the scale between start and target even if the tween's value
                // leaves 0 to 1. Growing from 0 to 1, a value of 0.25 gives a quarter of full
                // size.
                const float v = engine::Mathf::Clamp01(value);
                card->transform().SetLocalScale(start + (target - start) * v);
            }
        },
        std::move(onComplete));
}

void Popup_Custom::Hide(std::function<void()> onComplete)
{
    if (!gameObject().ActiveSelf()) {
        return;
    }
    const float disappear = data != nullptr ? data->PopupHideAnimationDuration() : 0.0f;
    // A duration of 0, also used when there is no data, skips the tween and hides in this same
    // call, so onComplete may run before Hide returns.
    if (disappear > 0.0f) {
        const engine::Vector2 from = popup ? popup->transform().LocalScale() : engine::Vector2{};
        const engine::Ref<Popup_Custom> self(this);
        ResizePopup(from, {0.0f, 0.0f}, disappear, [self, onComplete] {
            if (self) {
                self->gameObject().SetActive(false);
            }
            // Called even if the pop-up is gone by now, unlike in Show, where a destroyed pop-up
            // drops its onComplete.
            if (onComplete) {
                onComplete();
            }
        });
        return;
    }
    gameObject().SetActive(false);
    if (onComplete) {
        onComplete();
    }
}

void Popup_Custom::TakeTemplateValues(const Popup_Custom& source)
{
    valuePlayer = source.valuePlayer;
    X = source.X;
    isStop = source.isStop;
    // Rows are matched by position, and the shorter list sets the limit; a pair with an empty side
    // is left as it is.
    const std::size_t rows = std::min(allLeaders.size(), source.allLeaders.size());
    for (std::size_t k = 0; k < rows; ++k) {
        const Item_Custom* from = source.allLeaders[k].Get();
        Item_Custom* to = allLeaders[k].Get();
        if (from == nullptr || to == nullptr) {
            continue;
        }
        to->score = from->score;
        if (from->username && to->username) {
            to->username->text = from->username->text;
        }
        const Counter_Custom* counter = from->placeCounter.Get();
        if (counter != nullptr && to->placeCounter) {
            // The shown number and the stored value are copied apart, as they may differ during a
            // count. The stored value is assigned after the quiet call, so it ends equal to the
            // source whatever that call does to it. The bone pair follows the same order.
            to->placeCounter->SetCountQuiet(counter->_animatedValue);
            to->placeCounter->_value = counter->_value;
            to->placeCounter->SetCountQuiet_Bone(counter->_animatedValue_Bone);
            to->placeCounter->_value_Bone = counter->_value_Bone;
        }
    }
}
