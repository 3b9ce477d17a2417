/*
 * Keeps records on disk in two ways: appended line by line with rotation by size, or replaced
 * whole as one document. Every read and write first checks whether a path was set, so an object
 * without one does nothing. Appending relies on a byte count kept in the object, while reading
 * passes unusable content on to be moved aside, after which the caller sees no document. File
 * errors end up as log warnings or are ignored rather than thrown. The two time functions at the
 * end convert between clock moments and ISO 8601 text.
 */
#include "platform/RecordFile.h"

#include "engine/core/FileAside.h"
#include "engine/log/Log.h"
#include "platform/JsonFile.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>
#include <system_error>

namespace platform {

void RotateFiles(const std::filesystem::path& file, int keptFiles)
{
    std::error_code error;
    const auto numbered = [&file](int n) { return std::filesystem::path(file.string() + "." + std::to_string(n)); };
    if (keptFiles <= 1) {
        std::filesystem::remove(file, error);
        return;
    }
    // Works from the oldest file down so that no rename lands on a file still needed. With
    // `keptFiles` 3, ".2" is removed, ".1" becomes ".2" and the file itself becomes ".1". Gaps in
    // the series are harmless: a failed rename only sets `error`, which is not looked at.
    std::filesystem::remove(numbered(keptFiles - 1), error);
    for (int n = keptFiles - 2; n >= 1; --n) {
        std::filesystem::rename(numbered(n), numbered(n + 1), error);
    }
    std::filesystem::rename(file, numbered(1), error);
}

RecordFile::RecordFile(const std::filesystem::path& folder, std::string fileName, Rotation rotation)
    : m_rotation(rotation)
{
    if (!folder.empty()) {
        m_path = folder / fileName;
    }
}

void RecordFile::AppendLine(const nlohmann::json& record)
{
    if (!Enabled()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(m_path.parent_path(), error);
    // Text from outside (a network name) may not be UTF-8; it is written with replacement characters.
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    // The size is asked from disk once and then counted in memory; a file that does not exist yet
    // counts as 0.
    if (!m_appendedBytes) {
        const std::uintmax_t size = std::filesystem::file_size(m_path, error);
        m_appendedBytes = error ? 0 : size;
    }
    // An empty file is never rotated, so a single line longer than `maxBytes` is still written.
    // With a limit of 1000, 950 bytes plus a 50-byte line stay in the file, while a 51-byte line
    // rotates first.
    if (*m_appendedBytes > 0 && *m_appendedBytes + line.size() > m_rotation.maxBytes) {
        RotateFiles(m_path, m_rotation.keptFiles);
        m_appendedBytes = 0;
    }
    // Binary mode keeps the newline one byte, so `line.size()` is what the file grows by.
    std::ofstream out(m_path, std::ios::app | std::ios::binary);
    out << line;
    out.flush();
    if (out) {
        *m_appendedBytes += line.size();
    }
    if (!out && !m_reportedFailure) {
        m_reportedFailure = true;
        engine::Debug::LogWarning("cannot append to " + m_path.string() + "; records stay in memory");
    }
}

void RecordFile::WriteAtomically(const nlohmann::json& document)
{
    if (!Enabled()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(m_path.parent_path(), error);
    // The temporary file sits in the same folder, so the rename stays within one file system. The
    // inner block closes the stream before that rename.
    const std::filesystem::path temporary = m_path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << document.dump(2) << '\n';
        // Buffered output may fail only when flushed, so the stream is checked after this; on
        // failure the existing file is left untouched.
        out.flush();
        if (!out) {
            if (!m_reportedFailure) {
                m_reportedFailure = true;
                engine::Debug::Write(engine::LogLevel::Warning, "cannot write " + temporary.string());
            }
            return;
        }
    }
    std::filesystem::rename(temporary, m_path, error);
    if (error && !m_reportedFailure) {
        m_reportedFailure = true;
        engine::Debug::Write(engine::LogLevel::Warning, "cannot replace " + m_path.string() + ": " + error.message());
    }
}

std::optional<nlohmann::json> RecordFile::Read(bool* broken) const
{
    if (broken != nullptr) {
        *broken = false;
    }
    if (!Enabled()) {
        return std::nullopt;
    }
    JsonFileRead read = ReadJsonFile(m_path);
    switch (read.state) {
    case JsonFileRead::State::Missing:
        return std::nullopt;
    case JsonFileRead::State::Broken:
        if (broken != nullptr) {
            *broken = true;
        }
        Reject(read.problem);
        return std::nullopt;
    case JsonFileRead::State::Ok:
        break;
    }
    return std::move(read.document);
}

void RecordFile::Reject(const std::string& problem) const
{
    if (!Enabled()) {
        return;
    }
    std::string reason;
    if (const auto aside = engine::MoveFileAside(m_path, &reason)) {
        engine::Debug::Write(engine::LogLevel::Warning,
            m_path.string() + " " + problem + "; moved it to '" + aside->string() + "' and using the defaults");
    } else {
        engine::Debug::Write(engine::LogLevel::Warning,
            m_path.string() + " " + problem + "; using the defaults (it cannot be moved aside: " + reason + ")");
    }
}

std::string ToIso8601Utc(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Towards the past, as the seconds below are: truncating towards zero would put a moment before
    // 1970 a millisecond late.
    const auto millis = floor<milliseconds>(time.time_since_epoch()).count();
    // Division truncates towards zero, so negative values are shifted first. For -1 ms this gives
    // second -1 and fraction 999, printed as 23:59:59.999 on the last day of 1969; -1000 ms gives
    // second -1 and fraction 0.
    const std::time_t seconds = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    const int fraction = static_cast<int>(millis - static_cast<long long>(seconds) * 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, fraction);
    return text;
}

std::optional<std::chrono::system_clock::time_point> ParseIso8601(const std::string& text)
{
    // Groups 1 to 6 are date and time, 7 the optional fraction, 8 the whole zone, and 9 to 11 the
    // offset's sign, hours and minutes. The fixed digit counts keep the `stoi` calls below from
    // overflowing.
    static const std::regex kPattern(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(Z|([+-])(\d{2}):?(\d{2}))$)");
    std::smatch match;
    if (!std::regex_match(text, match, kPattern)) {
        return std::nullopt;
    }
    const int year = std::stoi(match[1]);
    const unsigned month = static_cast<unsigned>(std::stoi(match[2]));
    const unsigned day = static_cast<unsigned>(std::stoi(match[3]));
    const int hour = std::stoi(match[4]);
    const int minute = std::stoi(match[5]);
    const int second = std::stoi(match[6]);
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // Second 60 is accepted for leap seconds and rolls over into the next minute when added.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    // Whole seconds first: the clock counts nanoseconds and holds only the years 1678 to 2261, so a
    // later or earlier moment (a damaged or hand-edited value) is refused instead of wrapping round.
    std::chrono::sys_seconds whole = std::chrono::sys_days{date};
    whole += std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
    if (match[8].str() != "Z") {
        const auto offset = std::chrono::hours(std::stoi(match[10])) + std::chrono::minutes(std::stoi(match[11]));
        // Local time is ahead of UTC for a "+" offset, so it is subtracted: 10:15 at +02:00
        // becomes 08:15 UTC.
        whole -= match[9].str() == "+" ? offset : -offset;
    }
    using Clock = std::chrono::system_clock;
    // The one-second margin at both ends leaves room for the fraction added below.
    const auto earliest = std::chrono::ceil<std::chrono::seconds>(Clock::time_point::min()) + std::chrono::seconds(1);
    const auto latest = std::chrono::floor<std::chrono::seconds>(Clock::time_point::max()) - std::chrono::seconds(1);
    if (whole < earliest || whole > latest) {
        return std::nullopt;
    }
    Clock::time_point moment = whole;
    if (match[7].matched) {
        std::string digits = match[7].str();
        // Padding on the right turns the digits into nanoseconds: "5" becomes "500000000", half a
        // second.
        digits.resize(9, '0');
        moment += std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(std::stoll(digits)));
    }
    return moment;
}

} // namespace platform
