#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// Renames `file` to "<file>.corrupt-<UTC time>" (time as 20240131T235959Z), with "-2", "-3" …
/// added while that name is taken (by anything, a dangling link included), so that a damaged file
/// is kept for whoever looks into it and its place is free for a fresh one. Never deletes or
/// overwrites anything. Returns the new path, or nothing with `*reason` (when not null) set to why
/// the rename failed. Any thread.
std::optional<std::filesystem::path> MoveFileAside(const std::filesystem::path& file, std::string* reason);

} // namespace engine
