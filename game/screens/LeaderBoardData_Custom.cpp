/*
 * Supplies leaderboard rows with invented names. CreatePlayerInfo fills the name list on first
 * need through InitializeUsernames, which splits the names text with SplitLines, and then draws
 * one entry at random. The list is also a visited field, so names already in it are used without
 * touching the text.
 */
#include "game/screens/LeaderBoardData_Custom.h"

#include "engine/core/Random.h"
#include "engine/core/TextAsset.h"
#include "engine/log/Log.h"

void LeaderBoardData_Custom::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("playerName", playerName);
    visitor.Field("usernamesText", usernamesText);
    visitor.Field("rankCounterAnimationDuration", rankCounterAnimationDuration);
    visitor.Field("popupAppearDuration", popupAppearDuration);
    visitor.Field("popupDisappearDuration", popupDisappearDuration);
    visitor.Field("minInitialRankPosition", minInitialRankPosition);
    visitor.Field("maxInitialRankPosition", maxInitialRankPosition);
    visitor.Field("_usernames", _usernames);
}

PlayerInfo LeaderBoardData_Custom::CreatePlayerInfo()
{
    if (_usernames.empty()) {
        InitializeUsernames();
    }
    // SplitLines returns at least one entry even for empty text, so the list is still empty here
    // only when no names text is set.
    if (_usernames.empty()) {
        return PlayerInfo{};
    }
    // The pick is used as an index unchecked, so the range's upper bound must be exclusive.
    const int pick = engine::Random::Range(0, static_cast<int>(_usernames.size()));
    return PlayerInfo{_usernames[static_cast<std::size_t>(pick)], 0};
}

void LeaderBoardData_Custom::InitializeUsernames()
{
    if (usernamesText == nullptr) {
        if (!m_reportedNoNames) {
            engine::Debug::LogError(
                "LeaderBoardData_Custom: no names text is set; the rank pop-up's rows stay unnamed");
            m_reportedNoNames = true;
        }
        _usernames.clear();
        return;
    }
    _usernames = SplitLines(usernamesText->Contents());
}

std::vector<std::string> LeaderBoardData_Custom::SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // After a final line feed `start` equals the text's length, which substr accepts,
            // giving an empty string.
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
