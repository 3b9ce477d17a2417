#pragma once

#include "engine/store/KeyValueStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// The store as game code sees it: static calls on the store the app attached to the current
/// context at start. Until one is attached, calls go to an in-memory store of that context (with
/// one warning in the log), so a test or tool that never opens a data folder still runs, and
/// forgets everything when its context ends. Main thread only.
class PlayerPrefs {
public:
    /// Makes `store` the one every call in the current context goes to; the caller keeps it alive
    /// until it detaches (`Attach(nullptr)`) or the context ends.
    static void Attach(KeyValueStore* store);
    /// The attached store, or the in-memory one when none is attached.
    static KeyValueStore& Current();

    static void SetInt(std::string_view key, std::int32_t value);
    /// The stored integer, or `fallback` when the key is absent. A key that holds another kind
    /// (the file is the user's) logs a warning and reads as the nearest integer: a float rounded
    /// and held at the 32-bit limits, text that spells an integer as that integer held likewise,
    /// any other text (or a NaN) as `fallback`.
    static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    /// True when the key holds an integer other than 0; `fallback` when absent or not an integer.
    static bool GetBool(std::string_view key, bool fallback = false);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

} // namespace engine
