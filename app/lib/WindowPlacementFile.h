#pragma once

#include "engine/render/Window.h"

#include <filesystem>
#include <optional>

namespace app {

/// The window's placement between launches: "window.json" in the data folder, written when the
/// window closes and read when it opens.
namespace WindowPlacementFile {

inline constexpr const char* kFileName = "window.json";

/// The placement stored in `file`; nothing when there is none yet. A damaged file, or a value that
/// is missing, of the wrong type or out of range, is a warning naming the file and the field, and
/// nothing: the window opens as on a first launch.
std::optional<engine::WindowPlacement> Load(const std::filesystem::path& file);

/// Writes `placement` to `file` (through a temporary file and a rename, so a crash leaves the
/// old one or the new one). Returns false, and logs a warning, when it cannot be written.
bool Save(const std::filesystem::path& file, const engine::WindowPlacement& placement);

/// The window options for a launch with `stored` (the defaults when nothing is stored).
engine::WindowOptions OptionsFor(const std::optional<engine::WindowPlacement>& stored);

} // namespace WindowPlacementFile
} // namespace app
