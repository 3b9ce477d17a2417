#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// The files in which the stand-ins keep what they record, so a person can look. An empty
/// folder means "memory only": nothing is written and nothing is read.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(const std::filesystem::path& folder, std::string fileName);

    bool Enabled() const { return !m_path.empty(); }
    const std::filesystem::path& Path() const { return m_path; }

    /// Appends one JSON object as a line (JSON Lines). Failures are logged once per file.
    void AppendLine(const nlohmann::json& record);
    /// Replaces the whole file with `document`, through a temporary file and a rename, so a
    /// crash leaves the old or the new file, never half of one.
    void WriteAtomically(const nlohmann::json& document);
    /// The file's JSON document; nothing when missing. A file that does not parse is logged as a
    /// warning and reads as nothing.
    std::optional<nlohmann::json> Read() const;

private:
    std::filesystem::path m_path;
    bool m_reportedFailure = false;
};

/// `time` as ISO 8601 in UTC with milliseconds: "2024-05-01T10:15:00.000Z".
std::string ToIso8601Utc(std::chrono::system_clock::time_point time);
/// Parses what `ToIso8601Utc` writes (fractions optional, "Z" or "+hh:mm" offsets); nothing when
/// the text is not such a moment.
std::optional<std::chrono::system_clock::time_point> ParseIso8601(const std::string& text);

} // namespace platform
