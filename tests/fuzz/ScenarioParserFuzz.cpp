// Scenario scripts come from people (QA, bug reports) and from standard input: any text must
// parse or be refused with a message, and whatever parses must read back the same once the
// driver echoes it with Quote.
#include "engine/scenario/ScenarioParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void ParseOne(std::string_view line, int number)
{
    engine::ScenarioCommand command;
    std::string error;
    if (!engine::ScenarioParser::ParseLine(line, number, command, error)) {
        Check(!error.empty());
        return;
    }
    Check(command.line == number);
    if (command.IsEmpty()) {
        return;
    }

    std::string echoed;
    for (const std::string& word : command.words) {
        if (!echoed.empty()) {
            echoed += ' ';
        }
        echoed += engine::ScenarioParser::Quote(word);
    }
    if (command.hasValue) {
        echoed += echoed.empty() ? "= " : " = ";
        echoed += command.value;
    }
    engine::ScenarioCommand again;
    std::string againError;
    Check(engine::ScenarioParser::ParseLine(echoed, number, again, againError));
    Check(again.words == command.words);
    Check(again.hasValue == command.hasValue);
    Check(again.value == command.value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int number = 1;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ParseOne(text.substr(start, end - start), number++);
        start = end + 1;
    }
    return 0;
}
