/*
 * Turns a stored upgrade level into a table value in two independent steps: one brings the level
 * into range, the other reads the table and falls back to its last entry when the table is short.
 */
#include "game/screens/UpgradeTable.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <string>

int ClampUpgradeLevel(int stored, std::string_view what)
{
    const int level = std::clamp(stored, 0, kTopUpgradeLevel);
    if (level != stored) {
        engine::Debug::LogWarning(std::string(what) + " " + std::to_string(stored) + " is outside 0.."
            + std::to_string(kTopUpgradeLevel) + "; level " + std::to_string(level) + " is used");
    }
    return level;
}

std::optional<int> UpgradeTableEntry(const std::vector<int>& table, int level, std::string_view what)
{
    if (table.empty()) {
        engine::Debug::LogError(std::string(what) + " has no entries");
        return std::nullopt;
    }
    // Signed, so a level of -1 compares as below `last` and reads entry 0.
    const auto last = static_cast<int>(table.size()) - 1;
    if (level > last) {
        engine::Debug::LogError(std::string(what) + " has " + std::to_string(table.size()) + " entries, none for level "
            + std::to_string(level) + "; the last is used");
        return table.back();
    }
    return table[static_cast<std::size_t>(std::max(level, 0))];
}
