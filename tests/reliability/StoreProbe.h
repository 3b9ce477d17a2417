#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

/// What SQLite itself says about a copy of the game's store, read the way the next launch reads
/// it (database file and write-ahead log, no shared-memory index).
struct StoreVerdict {
    bool opened = false;
    std::string integrity; ///< "ok" or SQLite's list of problems
    std::optional<std::int64_t> coin; ///< "Coin" as stored; nothing when absent
    std::optional<std::int64_t> scorce; ///< lifetime impact count as stored
    std::vector<std::int64_t> coinWrites; ///< every value the game wrote to "Coin" since the audit began, oldest first
    std::string error;
};

/// Reads the store of `dataFolder` from a copy, so the game's next launch still finds the files
/// exactly as the killed run left them.
StoreVerdict ProbeStore(const std::filesystem::path& dataFolder, const std::filesystem::path& scratch);

/// Adds an audit to the store of `dataFolder`: a table and a trigger that record, in the same
/// transaction as the game's own write, every value written to "Coin". The game's table and
/// statements are untouched. Returns an error text, empty on success.
std::string InstallCoinAudit(const std::filesystem::path& dataFolder);

/// The store key of a game property ("Coin" -> "Coin_none_org.tumbledown.game").
std::string GameKey(const std::string& property);

} // namespace reliability
