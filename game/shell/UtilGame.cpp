#include "game/shell/UtilGame.h"

#include "engine/core/Application.h"
#include "engine/store/PlayerPrefs.h"

#include <cstdint>
#include <limits>

using engine::PlayerPrefs;

namespace {

/// Hands `StorageKey(key, child)` to `use` (a read or a write) composed in a buffer kept across
/// calls, so the impact handler's two reads and one write per hard impact allocate nothing. A call
/// made while another is composing (from a log sink, say) composes its own key; each thread has
/// its own buffer.
template <class Use> auto WithStorageKey(const std::string& key, const std::string& child, Use&& use)
{
    thread_local std::string composed;
    thread_local bool busy = false;
    if (busy) {
        return use(UtilGame::StorageKey(key, child));
    }
    busy = true;
    composed.assign(key).append("_").append(child).append("_").append(engine::Application::Identifier());
    struct Release {
        ~Release() { busy = false; }
    } release;
    return use(std::string_view(composed));
}

} // namespace

std::string UtilGame::StorageKey(const std::string& key, const std::string& child)
{
    return key + "_" + child + "_" + engine::Application::Identifier();
}

void UtilGame::SetDataInt(const std::string& key, int value, const std::string& child)
{
    WithStorageKey(key, child, [value](std::string_view storageKey) { PlayerPrefs::SetInt(storageKey, value); });
    PlayerPrefs::Save();
}

int UtilGame::GetDataInt(const std::string& key, int defualt, const std::string& child)
{
    return WithStorageKey(
        key, child, [defualt](std::string_view storageKey) { return PlayerPrefs::GetInt(storageKey, defualt); });
}

void UtilGame::SetDataFloat(const std::string& key, float value, const std::string& child)
{
    WithStorageKey(key, child, [value](std::string_view storageKey) { PlayerPrefs::SetFloat(storageKey, value); });
    PlayerPrefs::Save();
}

float UtilGame::GetDataFloat(const std::string& key, float defualt, const std::string& child)
{
    return WithStorageKey(
        key, child, [defualt](std::string_view storageKey) { return PlayerPrefs::GetFloat(storageKey, defualt); });
}

bool UtilGame::GetDataBool(const std::string& key, bool defualt, const std::string& child)
{
    return WithStorageKey(
        key, child, [defualt](std::string_view storageKey) { return PlayerPrefs::GetBool(storageKey, defualt); });
}

bool UtilGame::GetBool(const std::string& key, bool adefualt)
{
    return GetDataBool(key, adefualt, "none");
}

bool UtilGame::IsConnectionNetwork()
{
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

namespace {

int Saturate(std::int64_t wide)
{
    constexpr std::int64_t kLow = std::numeric_limits<int>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<int>::max();
    return static_cast<int>(wide < kLow ? kLow : (wide > kHigh ? kHigh : wide));
}

} // namespace

// Two 32-bit operands never overflow a 64-bit sum, difference or product.
int UtilGame::SaturatingAdd(int value, int delta)
{
    return Saturate(std::int64_t{value} + delta);
}

int UtilGame::SaturatingSubtract(int value, int delta)
{
    return Saturate(std::int64_t{value} - delta);
}

int UtilGame::SaturatingMultiply(int value, int factor)
{
    return Saturate(std::int64_t{value} * factor);
}
