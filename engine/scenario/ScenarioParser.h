#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One line of a scenario script, split into words.
struct ScenarioCommand {
    int line = 0; ///< 1-based line number in the script
    std::vector<std::string> words; ///< the words before '=', quotes removed; empty for a blank or comment line
    bool hasValue = false; ///< the line has an '=' outside quotes
    std::string value; ///< after '=': the rest of the line, unquoted, blanks trimmed at both ends

    bool IsEmpty() const { return words.empty() && !hasValue; }
};

/// Splits scenario lines: one command per line; blank lines and lines whose first non-blank
/// character is '#' are empty commands. Words are separated by blanks (spaces, tabs); a word in
/// double quotes may hold blanks, and inside quotes \" and \\ stand for " and \. The first '='
/// that starts a word (outside quotes) ends the words; the rest of the line is the value, taken
/// as written.
class ScenarioParser {
public:
    /// Parses `text` (without its line break; a trailing '\r' is ignored). Returns false and sets
    /// `error` when the line is malformed (an unterminated quote, text glued to a closing quote).
    static bool ParseLine(std::string_view text, int lineNumber, ScenarioCommand& out, std::string& error);

    /// A word as it must be written for the parser to read it back (quoted when it has blanks,
    /// carriage returns, quotes or backslashes, or is empty); used to echo paths in output lines.
    static std::string Quote(std::string_view word);
};

} // namespace engine
