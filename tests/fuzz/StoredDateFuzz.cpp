// The notification schedule keeps the first-launch moment in the store as ISO 8601 text, and the
// stand-ins keep due times and fetch times the same way; a damaged or hand-edited value must read
// as "no moment", never crash, and a moment that reads must write back and read the same.
#include "platform/RecordFile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto moment = platform::ParseIso8601(text);
    if (!moment) {
        return 0;
    }
    // What is written keeps milliseconds; reading it back must give the same moment to the millisecond.
    const std::string written = platform::ToIso8601Utc(*moment);
    const auto again = platform::ParseIso8601(written);
    if (!again) {
        std::abort();
    }
    using std::chrono::milliseconds;
    if (std::chrono::floor<milliseconds>(*again) != std::chrono::floor<milliseconds>(*moment)) {
        std::abort();
    }
    return 0;
}
