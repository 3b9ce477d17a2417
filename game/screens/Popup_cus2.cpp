/*
 * Shows an invented ranking in which the player climbs. OnEnable lowers the stored rank and takes
 * the score, Init copies both into valueRank and valuePlayer and resets the row counters, and show
 * plays the scroll before SetUp_Player writes the final rows. At rank 1, SetUp_TopGame fills the
 * list instead and the climb is left out. The counters x, y and y2 are used up while the rows are
 * filled, so Init has to run before each show.
 */
#include "game/screens/Popup_cus2.h"

#include "engine/anim/Tween.h"
#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/screens/Item_Cus2.h"
#include "game/screens/ScreenSupport.h"
#include "game/shell/GameData.h"
#include "game/shell/UtilGame.h"

#include <string>

void Popup_cus2::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("scrollView", scrollView);
    visitor.Field("contentRect", contentRect);
    visitor.Field("items", items);
    visitor.Field("valuePlayer", valuePlayer);
    visitor.Field("playerItemContainer", playerItemContainer);
    visitor.Field("username", username);
    visitor.Field("rankname", rankname);
    visitor.Field("valuename", valuename);
    visitor.Field("obj", obj);
    visitor.Field("x", x);
    visitor.Field("y", y);
    visitor.Field("index", index);
    visitor.Field("valueRank", valueRank);
    visitor.Field("y2", y2);
    visitor.Field("rank", rank);
    visitor.Field("bone", bone);
    visitor.Field("isTop", isTop);
}

void Popup_cus2::OnEnable()
{
    const int climb = engine::Random::Range(2, 5);
    GameData::Rank(UtilGame::SaturatingSubtract(GameData::Rank(), climb));
    const GameManager* game = ScreenSupport::Game();
    // The running game's score becomes the stored value; without a game the stored value is kept.
    GameData::NumberBone(game != nullptr ? game->scorce : GameData::NumberBone());
    Init();
    // Nothing here sets isTop back to false, so once rank 1 has been reached, later openings skip
    // the climb.
    if (!isTop) {
        OnClickShow();
    }
}

void Popup_cus2::Init()
{
    // The shown rank is taken before the stored one is lowered again below. With 46 stored, the
    // panel shows 46 and leaves 43, the rank of the top row, for next time. A result of 0 or less
    // is stored as 1.
    valueRank = GameData::Rank();
    valuePlayer = GameData::NumberBone();
    if (scrollView) {
        scrollView->SetVerticalNormalizedPosition(1.0f);
    }
    if (GameData::Rank() == 1) {
        isTop = true;
        SetUp_TopGame();
    }
    // Starting values for the row loops: index 4 puts the player into items[3], and x counts down
    // from 4 for the rows above.
    y2 = 0;
    x = 4;
    y = 0;
    index = 4;
    const int stored = UtilGame::SaturatingSubtract(GameData::Rank(), 3);
    GameData::Rank(stored <= 0 ? 1 : stored);
}

void Popup_cus2::OnClickShow()
{
    show([] {});
}

void Popup_cus2::show(std::function<void()> onComplete)
{
    InfoPlayer();
    // The climb's list is ordered as the final one: better ranks above, with more impacts. The
    // player's own row is the floating one; every row of the list is another player's.
    for (auto& item : items) {
        if (item) {
            // For rank 46 and value 100, row 0 gets 43 and 103, row 3 gets 46 and 100, row 4 gets
            // 47 and 99. y2 also advances over an empty slot, so the rows after it keep their
            // places.
            item->SetUp_Enemy(
                UtilGame::SaturatingAdd(valueRank, y2 - 3), UtilGame::SaturatingSubtract(valuePlayer, y2 - 3));
        }
        ++y2;
    }
    if (playerItemContainer) {
        playerItemContainer->SetActive(true);
    }
    const engine::Ref<Popup_cus2> self(this);
    ScrollRank(true, [self, onComplete = std::move(onComplete)] {
        if (!self) {
            return;
        }
        if (self->playerItemContainer) {
            self->playerItemContainer->SetActive(false);
        }
        if (self->scrollView) {
            // The player watches the climb; the list is not theirs to drag.
            self->scrollView->SetEnabled(false);
        }
        self->SetUp_Player();
        if (onComplete) {
            onComplete();
        }
    });
}

void Popup_cus2::InfoPlayer()
{
    if (username) {
        username->text = "YOU";
    }
    if (rankname) {
        rankname->text = std::to_string(valueRank);
    }
    if (valuename) {
        valuename->text = std::to_string(valuePlayer);
    }
}

// Rewrites the list around the player once the scroll has ended. For rank 46, i = 0 to 3 bring x
// down to 3, 2, 1, 0 and give ranks 43 to 46; at i = 4 the player replaces the entry just written
// to row 3. Later steps write row i - 1, so i = 5 gives row 4 rank 47. The last row is not
// rewritten and keeps its rank from show, which fits the sequence. With fewer than five rows the
// player's step is never reached.
void Popup_cus2::SetUp_Player()
{
    const int rows = static_cast<int>(items.size());
    const auto row = [this](int i) -> Item_Cus2* {
        return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)].Get() : nullptr;
    };
    for (int i = 0; i < rows; ++i) {
        if (i < index) {
            x -= 1;
            if (Item_Cus2* item = row(i)) {
                item->SetUp_Enemy(UtilGame::SaturatingSubtract(valueRank, x), UtilGame::SaturatingAdd(valuePlayer, x));
            }
        }
        if (i > index) {
            y += 1;
            if (Item_Cus2* item = row(i - 1)) {
                item->SetUp_Enemy(UtilGame::SaturatingAdd(valueRank, y), UtilGame::SaturatingSubtract(valuePlayer, y));
            }
        }
        if (i == index) {
            if (Item_Cus2* item = row(index - 1)) {
                item->SetUp_Player(valueRank, valuePlayer);
            }
        }
    }
}

// The player takes row 0 and the others follow without a scroll: with value 100, row 1 gets rank 2
// and 99, row 2 gets rank 3 and 98.
void Popup_cus2::SetUp_TopGame()
{
    if (playerItemContainer) {
        playerItemContainer->SetActive(false);
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!items[k]) {
            continue;
        }
        const int place = static_cast<int>(k);
        if (k == 0) {
            items[k]->SetUp_Player(1, valuePlayer);
        } else {
            items[k]->SetUp_Enemy(place + 1, UtilGame::SaturatingSubtract(valuePlayer, place));
        }
    }
}

void Popup_cus2::ScrollRank(bool isUp, std::function<void()> onComplete)
{
    const engine::Ref<engine::ScrollRect> view = scrollView;
    // Init left the list at the top, so the scroll first sets it back to the middle and then moves
    // it from there.
    engine::Tween::Float(
        this, 0.5f, isUp ? 1.0f : 0.0f, kScrollSeconds,
        [view](float position) {
            if (view) {
                view->SetVerticalNormalizedPosition(position);
            }
        },
        std::move(onComplete));
}
