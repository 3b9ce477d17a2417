/*
 * Turns a scenario's printed output into a map from name to text in one pass, and converts a value
 * to an integer only when a caller asks for it.
 */
#include "RunOutput.h"

#include <sstream>

namespace reliability {

std::optional<std::int64_t> RunValues::Int(const std::string& name) const
{
    const auto found = prefs.find(name);
    if (found == prefs.end()) {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        const long long value = std::stoll(found->second, &used);
        // stoll stops at the first character it cannot use: "12abc" gives 12 with used at 2 of 5,
        // and the length check turns that into nothing.
        if (used != found->second.size()) {
            return std::nullopt;
        }
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

RunValues ParsePrints(const std::string& out)
{
    RunValues values;
    std::istringstream lines(out);
    std::string line;
    const std::string prefix = "pref ";
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        const auto equals = line.find(" = ");
        if (equals == std::string::npos) {
            continue;
        }
        values.prefs[line.substr(prefix.size(), equals - prefix.size())] = line.substr(equals + 3);
    }
    return values;
}

} // namespace reliability
