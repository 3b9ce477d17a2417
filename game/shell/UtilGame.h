#pragma once

#include <string>

/// Reads and writes one persistent value under its storage key: the name, "_", the child name,
/// "_" and the application identifier, so a build with another identifier starts from an empty
/// store. Every write is flushed before it returns.
class UtilGame {
public:
    static void SetDataInt(const std::string& key, int value, const std::string& child);
    static int GetDataInt(const std::string& key, int defualt, const std::string& child);
    static void SetDataFloat(const std::string& key, float value, const std::string& child);
    static float GetDataFloat(const std::string& key, float defualt, const std::string& child);
    static bool GetDataBool(const std::string& key, bool defualt, const std::string& child);
    /// `GetDataBool(key, adefualt, "none")`.
    static bool GetBool(const std::string& key, bool adefualt);

    /// True when the internet is reachable, by carrier data or by a local network.
    static bool IsConnectionNetwork();

    /// The storage key of `key` and `child`.
    static std::string StorageKey(const std::string& key, const std::string& child);

    /// `value` + `delta`, held at INT_MAX or INT_MIN instead of overflowing. Every counter of the
    /// game that adds to a stored value (coins, impacts, ranks, video counts) goes through these,
    /// so a store seeded at the limits, or a long career, never wraps a balance negative.
    static int SaturatingAdd(int value, int delta);
    /// `value` − `delta`, held at the limits as `SaturatingAdd`.
    static int SaturatingSubtract(int value, int delta);
    /// `value` × `factor`, held at the limits as `SaturatingAdd`.
    static int SaturatingMultiply(int value, int factor);
};
