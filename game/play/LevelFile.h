#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Template;
}

/// One level layout read from a file anywhere on disk, for playing a level that is not in the
/// level table (`tumbledown --level FILE`, `map_report --level FILE`). Nested templates it names
/// ("levels/terrain/map8") still come from the assets folder.
struct LevelFile {
    std::unique_ptr<engine::Template> layout; ///< none when the file has errors
    std::vector<std::string> errors; ///< one line each, naming the file, object path and field

    /// Reads `file` and builds it once, strictly, to find every error the game would log when
    /// spawning it. Needs a current engine (templates build their objects in one).
    static LevelFile Load(const std::filesystem::path& file);
};
