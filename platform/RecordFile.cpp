#include "platform/RecordFile.h"

#include "engine/log/Log.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>
#include <system_error>

namespace platform {

RecordFile::RecordFile(const std::filesystem::path& folder, std::string fileName)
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
    std::ofstream out(m_path, std::ios::app);
    out << record.dump() << '\n';
    out.flush();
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
    const std::filesystem::path temporary = m_path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << document.dump(2) << '\n';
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

std::optional<nlohmann::json> RecordFile::Read() const
{
    if (!Enabled()) {
        return std::nullopt;
    }
    std::ifstream in(m_path);
    if (!in) {
        return std::nullopt;
    }
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        engine::Debug::Write(engine::LogLevel::Warning, m_path.string() + " is not valid JSON; it is ignored");
        return std::nullopt;
    }
    return document;
}

std::string ToIso8601Utc(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Towards the past, as the seconds below are: truncating towards zero would put a moment before
    // 1970 a millisecond late.
    const auto millis = floor<milliseconds>(time.time_since_epoch()).count();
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
    static const std::regex pattern(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(Z|([+-])(\d{2}):?(\d{2}))$)");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) {
        return std::nullopt;
    }
    const int year = std::stoi(match[1]);
    const unsigned month = static_cast<unsigned>(std::stoi(match[2]));
    const unsigned day = static_cast<unsigned>(std::stoi(match[3]));
    const int hour = std::stoi(match[4]);
    const int minute = std::stoi(match[5]);
    const int second = std::stoi(match[6]);
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    // Whole seconds first: the clock counts nanoseconds and holds only the years 1678 to 2261, so a
    // later or earlier moment (a damaged or hand-edited value) is refused instead of wrapping round.
    std::chrono::sys_seconds whole = std::chrono::sys_days{date};
    whole += std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
    if (match[8].str() != "Z") {
        const auto offset = std::chrono::hours(std::stoi(match[10])) + std::chrono::minutes(std::stoi(match[11]));
        whole -= match[9].str() == "+" ? offset : -offset;
    }
    using Clock = std::chrono::system_clock;
    const auto earliest = std::chrono::ceil<std::chrono::seconds>(Clock::time_point::min()) + std::chrono::seconds(1);
    const auto latest = std::chrono::floor<std::chrono::seconds>(Clock::time_point::max()) - std::chrono::seconds(1);
    if (whole < earliest || whole > latest) {
        return std::nullopt;
    }
    Clock::time_point moment = whole;
    if (match[7].matched) {
        std::string digits = match[7].str();
        digits.resize(9, '0');
        moment += std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(std::stoll(digits)));
    }
    return moment;
}

} // namespace platform
