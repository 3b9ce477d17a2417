#include "engine/store/PlayerPrefs.h"

#include "engine/core/Context.h"
#include "engine/log/Log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace engine {
namespace {

// The context's attach point: the store the app attached (not owned), and the in-memory one made
// the first time a call finds none attached (owned, kept for the context's life).
struct StoreAttachPoint {
    KeyValueStore* attached = nullptr;
    std::unique_ptr<KeyValueStore> memory;
};

StoreAttachPoint& AttachPoint()
{
    return Context::Current().Services().Get<StoreAttachPoint>();
}

KeyValueStore& MemoryStore(StoreAttachPoint& point)
{
    if (!point.memory) {
        Debug::LogWarning("PlayerPrefs: no store is attached; values are kept in memory and lost at exit.");
        point.memory = KeyValueStore::OpenInMemory();
        if (!point.memory) {
            // Only an allocation failure inside SQLite gets here; nothing sensible can go on.
            Debug::LogError("PlayerPrefs: the in-memory store cannot be created.");
            std::abort();
        }
    }
    return *point.memory;
}

constexpr auto kLowest = std::numeric_limits<std::int32_t>::min();
constexpr auto kHighest = std::numeric_limits<std::int32_t>::max();

/// The integer nearest `real`, held at the 32-bit limits; `fallback` for a NaN.
std::int32_t NearestInt(float real, std::int32_t fallback)
{
    if (std::isnan(real)) {
        return fallback;
    }
    // Compared as doubles before converting: a float beyond the int range does not convert.
    const double wide = static_cast<double>(real);
    if (wide <= kLowest) {
        return kLowest;
    }
    if (wide >= kHighest) {
        return kHighest;
    }
    return static_cast<std::int32_t>(std::lround(wide));
}

/// A decimal integer written as text (white space around allowed), held at the 32-bit limits;
/// `fallback` for text that is not one.
std::int32_t ParsedInt(std::string_view text, std::int32_t fallback)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    std::int64_t wide = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide, 10);
    if (text.empty() || end != text.data() + text.size()) {
        return fallback;
    }
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? kLowest : kHighest;
    }
    if (error != std::errc()) {
        return fallback;
    }
    return wide < kLowest ? kLowest : (wide > kHighest ? kHighest : static_cast<std::int32_t>(wide));
}

} // namespace

void PlayerPrefs::Attach(KeyValueStore* store)
{
    AttachPoint().attached = store;
}

KeyValueStore& PlayerPrefs::Current()
{
    StoreAttachPoint& point = AttachPoint();
    return point.attached != nullptr ? *point.attached : MemoryStore(point);
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value)
{
    Current().SetInt(key, value);
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t fallback)
{
    const std::optional<StoreValue> value = Current().Find(key);
    if (!value) {
        return fallback;
    }
    if (const auto* number = std::get_if<std::int32_t>(&*value)) {
        return *number;
    }
    std::int32_t read = fallback;
    std::string found;
    if (const auto* real = std::get_if<float>(&*value)) {
        found = "the float " + std::to_string(*real);
        read = NearestInt(*real, fallback);
    } else {
        const std::string& text = std::get<std::string>(*value);
        found = "the string \"" + text + "\"";
        read = ParsedInt(text, fallback);
    }
    Debug::LogWarning("PlayerPrefs: '" + std::string(key) + "' holds " + found + " where an integer belongs; read as "
        + std::to_string(read));
    return read;
}

void PlayerPrefs::SetFloat(std::string_view key, float value)
{
    Current().SetFloat(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback)
{
    return Current().GetFloat(key, fallback);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    Current().SetString(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback)
{
    return Current().GetString(key, fallback);
}

bool PlayerPrefs::GetBool(std::string_view key, bool fallback)
{
    const std::optional<std::int32_t> value = Current().FindInt(key);
    return value ? *value != 0 : fallback;
}

bool PlayerPrefs::HasKey(std::string_view key)
{
    return Current().HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key)
{
    Current().DeleteKey(key);
}

void PlayerPrefs::DeleteAll()
{
    Current().DeleteAll();
}

void PlayerPrefs::Save()
{
    Current().Save();
}

} // namespace engine
