/*
 * Takes each log line into a bounded in-memory buffer and passes it on to stderr and to an
 * optional file that rotates by size. All of it shares one lazily built state behind one mutex,
 * and every log call ends in `Write`, which numbers the line, trims the buffer, then feeds the two
 * outputs. Readers poll the buffer by sequence number. The mutex is not recursive, so nothing may
 * log while holding it.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<LogEntry> buffer;
    std::size_t bufferBytes = 0; ///< text bytes of the lines in `buffer`
    std::uint64_t sequence = 0;
    bool consoleEnabled = true;
    LogLevel consoleLevel = LogLevel::Info;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::filesystem::path filePath;
    std::uintmax_t fileBytes = 0; ///< about what the attached file holds
    std::uintmax_t rotateBytes = Debug::kFileRotateBytes;
    int keptCopies = Debug::kFileKeptCopies;

    // The logger's own level lets every `LogLevel` through; the filter that counts is
    // `consoleLevel`, tested in `Write`.
    LogState()
    {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        console = std::make_shared<spdlog::logger>("console", sink);
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

// Built on the first call, so logging already works during the static initialisation of other
// code.
LogState& State()
{
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Appends to an existing file (the `false` means no truncation) and throws `spdlog_ex` when it
// cannot open. The logger is not put in spdlog's registry, so the name "file" can be reused at
// each rotation.
std::shared_ptr<spdlog::logger> OpenFileLogger(const std::filesystem::path& file)
{
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false);
    auto logger = std::make_shared<spdlog::logger>("file", sink);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    logger->set_level(spdlog::level::info);
    return logger;
}

/// "<file>" → "<file>.1" → "<file>.2" …, the oldest dropped; a fresh file is opened. Called with the
/// state's lock held. A failure keeps writing to the old file rather than losing lines.
void RotateFile(LogState& state)
{
    const std::filesystem::path& file = state.filePath;
    const auto numbered = [&file](int n) { return std::filesystem::path(file.string() + "." + std::to_string(n)); };
    state.file.reset(); // closes the file before it is renamed
    std::error_code error;
    if (state.keptCopies > 1) {
        std::filesystem::remove(numbered(state.keptCopies - 1), error);
        // Goes from the highest number down so that each target name is free before its rename.
        // With `keptCopies` 3, ".2" is removed, ".1" becomes ".2" and the live file becomes ".1":
        // three files, counting the new one. A missing copy only sets `error`, and the loop goes
        // on.
        for (int n = state.keptCopies - 2; n >= 1; --n) {
            std::filesystem::rename(numbered(n), numbered(n + 1), error);
        }
        std::filesystem::rename(file, numbered(1), error);
    } else {
        std::filesystem::remove(file, error);
    }
    try {
        state.file = OpenFileLogger(file);
        state.fileBytes = 0;
    } catch (const spdlog::spdlog_ex&) {
        // With no file open, later lines reach just the buffer and the console until `AttachFile`
        // is called again.
        state.filePath.clear();
    }
}

} // namespace

const char* ToString(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "INFO";
    case LogLevel::Warning:
        return "WARN";
    case LogLevel::Error:
        return "ERROR";
    }
    return "INFO";
}

void Debug::Log(std::string_view text)
{
    Write(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text)
{
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text)
{
    Write(LogLevel::Error, text);
}

void Debug::Write(LogLevel level, std::string_view text)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Numbers start at 1, so `EntriesSince(0)` returns the whole buffer.
    state.buffer.push_back(LogEntry{++state.sequence, level, std::string(text)});
    state.bufferBytes += text.size();
    // The newest line stays even when it alone exceeds `kBufferBytes`; it then pushes out all the
    // others.
    while (state.buffer.size() > kBufferCapacity || (state.bufferBytes > kBufferBytes && state.buffer.size() > 1)) {
        state.bufferBytes -= state.buffer.front().text.size();
        state.buffer.pop_front();
    }
    if (state.consoleEnabled && level >= state.consoleLevel) {
        // Text goes in as an argument, so braces in it are not read as format fields.
        state.console->log(ToSpd(level), "{}", text);
    }
    if (state.file) {
        // The line as the pattern writes it: stamp, level, text and newline (about; the level's
        // name varies by a few letters).
        const std::uintmax_t lineBytes = 34 + text.size();
        // With a limit of 1000 and 950 bytes written, a 20-character text counts as 54 and rotates
        // first, as 1004 is over. An empty file never rotates, so one oversized line is still
        // written.
        if (state.fileBytes > 0 && state.fileBytes + lineBytes > state.rotateBytes) {
            RotateFile(state);
        }
        // Tested again because `RotateFile` leaves no logger when reopening fails.
        if (state.file) {
            state.file->log(ToSpd(level), "{}", text);
            state.file->flush();
            state.fileBytes += lineBytes;
        }
    }
}

bool Debug::AttachFile(const std::filesystem::path& file)
{
    try {
        auto logger = OpenFileLogger(file);
        std::error_code error;
        // The file is appended to, so what it already holds counts towards the rotation limit.
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        std::lock_guard lock(State().mutex);
        State().file = std::move(logger);
        State().filePath = file;
        State().fileBytes = error ? 0 : size;
        return true;
    } catch (const spdlog::spdlog_ex& error) {
        // The lock's scope ended with the try block, so logging here cannot deadlock.
        LogWarning(std::string("log file ") + file.string() + " cannot be opened: " + error.what());
        return false;
    }
}

void Debug::DetachFile()
{
    std::lock_guard lock(State().mutex);
    State().file.reset();
    State().filePath.clear();
}

void Debug::SetFileRotation(std::uintmax_t maxBytes, int keptCopies)
{
    std::lock_guard lock(State().mutex);
    State().rotateBytes = maxBytes;
    // The count includes the live file, hence at least 1, which means no numbered copies.
    State().keptCopies = std::max(1, keptCopies);
}

void Debug::SetConsoleEnabled(bool enabled)
{
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

void Debug::SetConsoleLevel(LogLevel least)
{
    std::lock_guard lock(State().mutex);
    State().consoleLevel = least;
}

LogLevel Debug::ConsoleLevel()
{
    std::lock_guard lock(State().mutex);
    return State().consoleLevel;
}

// Returns copies, oldest first. Lines already trimmed or cleared are absent, which shows as a gap
// after `afterSequence`.
std::vector<LogEntry> Debug::EntriesSince(std::uint64_t afterSequence)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::vector<LogEntry> entries;
    for (const LogEntry& entry : state.buffer) {
        if (entry.sequence > afterSequence) {
            entries.push_back(entry);
        }
    }
    return entries;
}

std::uint64_t Debug::LastSequence()
{
    std::lock_guard lock(State().mutex);
    return State().sequence;
}

// Matches a whole line's text exactly, not a part of it.
bool Debug::Contains(std::string_view text)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    for (const LogEntry& entry : state.buffer) {
        if (entry.text == text) {
            return true;
        }
    }
    return false;
}

// `sequence` runs on, so numbers held by readers stay valid.
void Debug::ClearBuffer()
{
    std::lock_guard lock(State().mutex);
    State().buffer.clear();
    State().bufferBytes = 0;
}

} // namespace engine
