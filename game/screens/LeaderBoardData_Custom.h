#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "game/screens/PlayerInfo.h"

#include <string>
#include <vector>

namespace engine {
class TextAsset;
}

/// The rank pop-up's authored settings (assets/data/LeaderBoardData_Custom.json): the player's
/// name, the invented names the other rows draw from, and the animation durations.
class LeaderBoardData_Custom : public engine::DataAsset {
    TD_DATA_ASSET(LeaderBoardData_Custom)
public:
    std::string playerName; ///< the name shown in the player's row
    engine::TextAsset* usernamesText = nullptr; ///< invented names, one per line (line feeds only)
    float rankCounterAnimationDuration = 1.0f; ///< seconds of the rank counter and the list scroll
    float popupAppearDuration = 0.3f; ///< seconds the pop-up takes to grow
    float popupDisappearDuration = 0.2f; ///< seconds it takes to shrink; 0 or less: at once
    int minInitialRankPosition = 0;
    int maxInitialRankPosition = 0;
    std::vector<std::string> _usernames; ///< split from `usernamesText` on first use

    void Fields(engine::FieldVisitor& visitor) override;

    const std::string& PlayerName() const { return playerName; }
    int MinInitialRank() const { return minInitialRankPosition; }
    int MaxInitialRank() const { return maxInitialRankPosition; }
    float RankCounterAnimationDuration() const { return rankCounterAnimationDuration; }
    float PopupShowAnimationDuration() const { return popupAppearDuration; }
    float PopupHideAnimationDuration() const { return popupDisappearDuration; }

    /// A player with a name drawn uniformly from the names list (split first when it has not
    /// been) and bone count 0. Without a names text the name is empty, after one error line.
    PlayerInfo CreatePlayerInfo();
    /// `_usernames` = `usernamesText` split at line feeds. Every line counts, so a final line
    /// feed gives an empty last name.
    void InitializeUsernames();
    /// `text` split at line feeds, keeping empty lines.
    static std::vector<std::string> SplitLines(const std::string& text);

private:
    bool m_reportedNoNames = false;
};
