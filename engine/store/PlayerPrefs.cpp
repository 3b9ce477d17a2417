#include "engine/store/PlayerPrefs.h"

#include "engine/log/Log.h"

#include <cstdlib>
#include <memory>

namespace engine {
namespace {

KeyValueStore* g_attached = nullptr;

KeyValueStore& MemoryStore()
{
    static std::unique_ptr<KeyValueStore> store = [] {
        Debug::LogWarning("PlayerPrefs: no store is attached; values are kept in memory and lost at exit.");
        return KeyValueStore::OpenInMemory();
    }();
    if (!store) {
        // Only an allocation failure inside SQLite gets here; nothing sensible can go on.
        Debug::LogError("PlayerPrefs: the in-memory store cannot be created.");
        std::abort();
    }
    return *store;
}

} // namespace

void PlayerPrefs::Attach(KeyValueStore* store) { g_attached = store; }

KeyValueStore& PlayerPrefs::Current() { return g_attached ? *g_attached : MemoryStore(); }

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t fallback)
{
    return Current().GetInt(key, fallback);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }

float PlayerPrefs::GetFloat(std::string_view key, float fallback) { return Current().GetFloat(key, fallback); }

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback)
{
    return Current().GetString(key, fallback);
}

bool PlayerPrefs::GetBool(std::string_view key, bool fallback)
{
    const std::optional<std::int32_t> value = Current().FindInt(key);
    return value ? *value != 0 : fallback;
}

bool PlayerPrefs::HasKey(std::string_view key) { return Current().HasKey(key); }

void PlayerPrefs::DeleteKey(std::string_view key) { Current().DeleteKey(key); }

void PlayerPrefs::DeleteAll() { Current().DeleteAll(); }

void PlayerPrefs::Save() { Current().Save(); }

} // namespace engine
