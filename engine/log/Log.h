#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One line of the debug log, as kept in the in-memory buffer.
struct LogEntry {
    std::uint64_t sequence = 0; ///< position in the whole run's log, from 1
    LogLevel level = LogLevel::Info;
    std::string text;
};

/// The game's debug log: every line goes to stderr, to `game.log` in the data folder once one is
/// attached, and to an in-memory buffer that tests and the scenario driver read.
/// Main thread only, except `Write`, which may also be called from worker threads.
class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Starts copying the log to `file` (appending). Returns false, and logs why, when the file
    /// cannot be opened; the other sinks keep working. The file rotates: once it has grown past
    /// about `kFileRotateBytes` it becomes "<file>.1" (the older copies move up to "<file>.2" …)
    /// and a fresh file is started, so at most `kFileKeptCopies` files are kept, the file included.
    static bool AttachFile(const std::filesystem::path& file);
    static void DetachFile();
    /// Changes the rotation of the attached file (tests); `keptCopies` counts the file itself.
    static void SetFileRotation(std::uintmax_t maxBytes, int keptCopies);

    /// Silences (or restores) the stderr copy; the buffer and the file still record every line.
    static void SetConsoleEnabled(bool enabled);
    /// The least level the stderr copy shows (`LogLevel::Info`, everything, unless set); the buffer
    /// and the file still record every line.
    static void SetConsoleLevel(LogLevel least);
    static LogLevel ConsoleLevel();

    /// Every line since `afterSequence` (0 for all that the buffer still holds), oldest first.
    /// The buffer keeps the newest lines only: at most `kBufferCapacity` of them and, past the
    /// newest line, at most `kBufferBytes` of text; older lines are in `game.log` alone. A reader
    /// that falls further behind finds the oldest lines it missed gone; none is ever repeated.
    static std::vector<LogEntry> EntriesSince(std::uint64_t afterSequence);
    /// Sequence number of the newest line (0 when nothing was logged yet).
    static std::uint64_t LastSequence();
    /// True when some buffered line has exactly `text` (at any level); a convenience for tests.
    static bool Contains(std::string_view text);
    static void ClearBuffer();

    /// Lines kept in memory: a launch and some 15 levels of play, about 100 KB at the game's usual
    /// line length, whatever the length of the run.
    static constexpr std::size_t kBufferCapacity = 1024;
    /// Bytes of text kept in memory, so that long lines cannot hold more than this; the newest line
    /// is kept whatever its length.
    static constexpr std::size_t kBufferBytes = 64 * 1024;
    static constexpr std::uintmax_t kFileRotateBytes = 1024 * 1024; ///< bytes
    static constexpr int kFileKeptCopies = 3; ///< "game.log", "game.log.1", "game.log.2"
};

const char* ToString(LogLevel level); ///< "INFO", "WARN", "ERROR"

} // namespace engine
