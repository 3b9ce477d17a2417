#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace reliability {

/// The "pref NAME = VALUE" lines a scenario printed; the last one of each name wins.
struct RunValues {
    std::map<std::string, std::string> prefs;

    std::optional<std::int64_t> Int(const std::string& name) const;
};

RunValues ParsePrints(const std::string& out);

} // namespace reliability
