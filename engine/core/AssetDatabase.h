#pragma once

#include "engine/core/Asset.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// Loads assets from the assets folder by name ("templates/coin", "sounds/btn") and keeps them for
/// the life of its context. A failed load is remembered too, so a broken asset logs its errors
/// once. How each type is read (its loader) is code, registered once for the whole program and
/// shared by every context's database.
class AssetDatabase {
public:
    /// Reads `file`; returns the asset, or nullptr after appending what is wrong to `errors`
    /// (each line names the file and, where it can, the object path and field).
    using Loader
        = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, std::vector<std::string>& errors)>;

    /// The current context's database (`Context::Current().Assets()`).
    static AssetDatabase& Instance();

    /// The assets folder: the folder given to `SetRoot`, else `EnvironmentRoot()`, else the first
    /// "assets" (or an installed "share/tumbledown") holding a settings.json in a folder above the
    /// executable, else "assets" in the working directory. `Root` does not check that the folder exists; the app checks
    /// `EnvironmentRoot()` at start-up, so a mistyped `TD_ASSETS` stops it with a clear error.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root();
    /// The folder the environment variable `TD_ASSETS` names; nothing when it is unset or empty.
    static std::optional<std::filesystem::path> EnvironmentRoot();

    /// Registers how assets of type T are read, from files with `extension` (".wav"), for every
    /// database. Main thread, at start-up.
    template <class T> static void RegisterLoader(std::string extension, Loader loader)
    {
        Loaders()[std::type_index(typeid(T))] = LoaderEntry{std::move(extension), std::move(loader), &typeid(T)};
    }

    /// The asset `name` of type T (or derived), or nullptr; errors are logged once.
    template <class T> T* Load(std::string_view name) { return dynamic_cast<T*>(LoadAny(typeid(T), name, nullptr)); }
    /// As `Load`, by type; errors go to `errors` when given (not logged), else to the log.
    Asset* LoadAny(const std::type_info& type, std::string_view name, std::vector<std::string>* errors);

    /// File that the asset `name` of `type` is read from.
    std::filesystem::path FileOf(const std::type_info& type, std::string_view name);

    /// The asset type whose registered extension ends `fileName` (the longest one wins, so
    /// "coin_rise.clip.json" is a clip, not a template), and that extension; nullptr and ""
    /// when no loader takes the file. Lets a tool walk a folder of assets.
    std::pair<const std::type_info*, std::string> TypeOfFile(std::string_view fileName) const;

    /// Forgets every loaded asset (tests only: assets still referenced dangle).
    void Clear();

private:
    struct LoaderEntry {
        std::string extension;
        Loader loader;
        const std::type_info* type = nullptr;
    };
    struct Cached {
        std::unique_ptr<Asset> asset;
        std::vector<std::string> errors;
    };

    /// The registered loaders: a table of code, the same for every context.
    static std::map<std::type_index, LoaderEntry>& Loaders();

    std::filesystem::path m_root;
    std::map<std::pair<std::type_index, std::string>, Cached> m_cache;
};

/// The JSON document in `file` (comments allowed), for the asset loaders; nothing, with one line
/// naming the file in `errors`, when it cannot be read or is not valid JSON.
std::optional<nlohmann::json> ReadAssetJson(const std::filesystem::path& file, std::vector<std::string>& errors);

} // namespace engine
