/*
 * Turns one script line into words and an optional value, and writes words back in a form the
 * parser accepts. ParseLine trims the line, then makes one pass over it, and the first '=' at the
 * start of a word ends that pass. Quote is its counterpart, so a change to the quoting or escape
 * rules must be made in both.
 */
#include "engine/scenario/ScenarioParser.h"

namespace engine {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Also strips '\r', which IsBlank leaves out: inside a line it is an ordinary character, not a
// separator.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

bool ScenarioParser::ParseLine(std::string_view text, int lineNumber, ScenarioCommand& out, std::string& error)
{
    // Clears what a reused command held before. After a failure, `out` still has the words read up
    // to the error.
    out = ScenarioCommand{};
    out.line = lineNumber;
    const std::string_view line = Trim(text);
    if (line.empty() || line.front() == '#') {
        return true;
    }

    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        // Tested only where a word would start: `a=b` stays one word, while `a =b` gives the word
        // "a" and the value "b".
        if (line[i] == '=') {
            out.hasValue = true;
            out.value = std::string(Trim(line.substr(i + 1)));
            return true;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept as it is, so "C:\dir" needs no
                // doubling.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word.push_back(line[i++]);
                } else {
                    word.push_back(c);
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            if (i < line.size() && !IsBlank(line[i])) {
                error = "a quoted word must be followed by a blank";
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) {
                word.push_back(line[i++]);
            }
        }
        out.words.push_back(std::move(word));
    }
    return true;
}

std::string ScenarioParser::Quote(std::string_view word)
{
    // A leading '=' would start the value and a leading '#' could make the line a comment, so both
    // force quotes; later in a word they are harmless.
    const bool plain = !word.empty() && word.front() != '=' && word.front() != '#'
        && word.find_first_of(" \t\r\"\\") == std::string_view::npos;
    if (plain) {
        return std::string(word);
    }
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') {
            quoted.push_back('\\');
        }
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

} // namespace engine
