#pragma once

#include <optional>
#include <string_view>
#include <vector>

/// The two upgrades of the home screen (push power and coin income) have levels 0 to
/// kTopUpgradeLevel; their tables hold one entry per level.
inline constexpr int kTopUpgradeLevel = 21;
inline constexpr int kUpgradeLevelCount = kTopUpgradeLevel + 1;

/// `stored` clamped into 0..kTopUpgradeLevel. A stored level outside that range (an edited or
/// damaged store) is a warning naming `what`, and the nearest level is used.
int ClampUpgradeLevel(int stored, std::string_view what);

/// Entry `level` of `table`. A table too short for `level` is an error naming `what`, and its
/// last entry is used; an empty table gives nothing.
std::optional<int> UpgradeTableEntry(const std::vector<int>& table, int level, std::string_view what);
