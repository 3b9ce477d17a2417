#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// When an appended record file is rotated: past `maxBytes` the file becomes "<file>.1", the
/// older ones move up by one and the oldest beyond `keptFiles` (the file included) is dropped.
struct Rotation {
    std::uintmax_t maxBytes = 1024 * 1024; ///< bytes
    int keptFiles = 3; ///< the file, "<file>.1" and "<file>.2"
};

/// Renames `file` to "<file>.1", "<file>.1" to "<file>.2" and so on, dropping what would become
/// "<file>.<keptFiles>". Errors leave the files as they are. Any thread.
void RotateFiles(const std::filesystem::path& file, int keptFiles);

/// The files in which the stand-ins keep what they record, so a person can look. An empty
/// folder means "memory only": nothing is written and nothing is read.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(const std::filesystem::path& folder, std::string fileName, Rotation rotation = {});

    bool Enabled() const { return !m_path.empty(); }
    const std::filesystem::path& Path() const { return m_path; }

    /// Appends one JSON object as a line (JSON Lines), rotating the file first when the line
    /// would take it past its rotation size. Failures are logged once per file.
    void AppendLine(const nlohmann::json& record);
    /// Replaces the whole file with `document`, through a temporary file and a rename, so a
    /// crash leaves the old or the new file, never half of one.
    void WriteAtomically(const nlohmann::json& document);
    /// The file's JSON document; nothing when missing. A file that cannot be read as JSON (bad
    /// text, nesting deeper than `kMaxJsonDepth`, a folder in its place, …) is moved aside by
    /// `Reject` and reads as nothing, with `broken` (when given) set. Never throws; any thread.
    std::optional<nlohmann::json> Read(bool* broken = nullptr) const;
    /// The file holds something its reader cannot use (`problem` completes "<file> ...", as
    /// `WrongTypeProblem` gives): logs a warning naming the file and the problem and moves the
    /// file aside to "<file>.corrupt-<UTC time>", kept for a person to look at. The reader then
    /// uses its defaults. Any thread.
    void Reject(const std::string& problem) const;

private:
    std::filesystem::path m_path;
    Rotation m_rotation;
    std::optional<std::uintmax_t> m_appendedBytes; ///< size of the file as appended to; read at the first append
    bool m_reportedFailure = false;
};

/// `time` as ISO 8601 in UTC with milliseconds: "2024-05-01T10:15:00.000Z".
std::string ToIso8601Utc(std::chrono::system_clock::time_point time);
/// Parses what `ToIso8601Utc` writes (fractions optional, "Z" or "+hh:mm" offsets); nothing when
/// the text is not such a moment.
std::optional<std::chrono::system_clock::time_point> ParseIso8601(const std::string& text);

} // namespace platform
