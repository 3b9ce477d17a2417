#include "engine/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<LogEntry> buffer;
    std::uint64_t sequence = 0;
    bool consoleEnabled = true;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;

    LogState()
    {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        console = std::make_shared<spdlog::logger>("console", sink);
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

LogState& State()
{
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

const char* ToString(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
    }
    return "INFO";
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.buffer.push_back(LogEntry{++state.sequence, level, std::string(text)});
    if (state.buffer.size() > kBufferCapacity) {
        state.buffer.pop_front();
    }
    if (state.consoleEnabled) {
        state.console->log(ToSpd(level), "{}", text);
    }
    if (state.file) {
        state.file->log(ToSpd(level), "{}", text);
        state.file->flush();
    }
}

bool Debug::AttachFile(const std::filesystem::path& file)
{
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false);
        auto logger = std::make_shared<spdlog::logger>("file", sink);
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        logger->set_level(spdlog::level::info);
        std::lock_guard lock(State().mutex);
        State().file = std::move(logger);
        return true;
    } catch (const spdlog::spdlog_ex& error) {
        LogWarning(std::string("log file ") + file.string() + " cannot be opened: " + error.what());
        return false;
    }
}

void Debug::DetachFile()
{
    std::lock_guard lock(State().mutex);
    State().file.reset();
}

void Debug::SetConsoleEnabled(bool enabled)
{
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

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

void Debug::ClearBuffer()
{
    std::lock_guard lock(State().mutex);
    State().buffer.clear();
}

} // namespace engine
