// Remote settings arrive as text from a server we do not control. The game reads three of them
// as 32-bit integers in two places; both must take exactly the decimal integers (optional sign,
// white space around) and refuse everything else without a crash.
#include "game/play/GameManager.h"
#include "game/services/RootManager.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// The contract, written out digit by digit with no library parse, to compare against.
std::optional<int> Reference(std::string_view text)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL) {
            return std::nullopt;
        }
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<int> expected = Reference(text);
    if (GameManager::ParseInt(text) != expected) {
        std::abort();
    }
    if (RootManager::ParseRemoteInt(text) != expected) {
        std::abort();
    }
    return 0;
}
