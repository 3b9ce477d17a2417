/*
 * Turns an asset type and name into a loaded object and remembers the outcome, good or bad, under
 * that pair. On a cache miss LoadAny checks the name, has FileOf build the path under Root, runs
 * the type's registered loader or the general data asset one, and stores the result with its error
 * lines. The loader table is shared by the whole process, while the root and the cache belong to
 * each database. Loaders must therefore be registered, and any root set, before the first load
 * that depends on them.
 */
#include "engine/core/AssetDatabase.h"

#include "engine/core/Context.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"

#include <cstdlib>
#include <fstream>

namespace engine {

AssetDatabase& AssetDatabase::Instance()
{
    return Context::Current().Assets();
}

std::map<std::type_index, AssetDatabase::LoaderEntry>& AssetDatabase::Loaders()
{
    // Built on the first call, so registration works even from another file's static initialiser.
    static std::map<std::type_index, LoaderEntry> loaders;
    return loaders;
}

void AssetDatabase::SetRoot(std::filesystem::path root)
{
    // Affects later lookups only; assets already cached stay as they were loaded. An empty path
    // makes Root search again.
    m_root = std::move(root);
}

std::optional<std::filesystem::path> AssetDatabase::EnvironmentRoot()
{
    const char* fromEnvironment = std::getenv("TD_ASSETS");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(fromEnvironment);
}

const std::filesystem::path& AssetDatabase::Root()
{
    if (m_root.empty()) {
        if (std::optional<std::filesystem::path> fromEnvironment = EnvironmentRoot()) {
            m_root = std::move(*fromEnvironment);
        } else {
            std::error_code error;
            // On Linux this link names the running executable. If it cannot be read, the loop
            // below is skipped and the working directory fallback applies.
            const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
            for (auto dir = executable.parent_path(); !error && !dir.empty(); dir = dir.parent_path()) {
                if (std::filesystem::exists(dir / "assets" / "settings.json")) {
                    m_root = dir / "assets";
                    break;
                }
                // An installed game: <prefix>/bin/tumbledown beside <prefix>/share/tumbledown.
                if (std::filesystem::exists(dir / "share" / "tumbledown" / "settings.json")) {
                    m_root = dir / "share" / "tumbledown";
                    break;
                }
                // The parent of the root folder is the root itself, so dir never becomes empty on
                // an absolute path and the walk would not end without this check.
                if (dir == dir.root_path()) {
                    break;
                }
            }
            if (m_root.empty()) {
                m_root = "assets";
            }
        }
    }
    return m_root;
}

std::filesystem::path AssetDatabase::FileOf(const std::type_info& type, std::string_view name)
{
    const auto found = Loaders().find(std::type_index(type));
    const std::string extension = found != Loaders().end() ? found->second.extension : ".json";
    // The extension is appended, not replaced, so a dot inside the name survives: "sounds/btn"
    // with ".wav" becomes "sounds/btn.wav" under the root.
    return Root() / (std::string(name) + extension);
}

std::pair<const std::type_info*, std::string> AssetDatabase::TypeOfFile(std::string_view fileName) const
{
    std::pair<const std::type_info*, std::string> best{nullptr, ""};
    for (const auto& [key, entry] : Loaders()) {
        // For "coin_rise.clip.json", ".clip.json" (10 characters) beats ".json" (5) whichever the
        // map yields first. An empty extension never wins, since 0 is not greater than the
        // starting 0.
        if (fileName.ends_with(entry.extension) && entry.extension.size() > best.second.size()) {
            best = {entry.type, entry.extension};
        }
    }
    return best;
}

Asset* AssetDatabase::LoadAny(const std::type_info& type, std::string_view name, std::vector<std::string>* errors)
{
    const std::type_index key(type);
    // The type is part of the key, so one name requested as two types is loaded and cached twice.
    const auto cacheKey = std::make_pair(key, std::string(name));
    auto cached = m_cache.find(cacheKey);
    if (cached == m_cache.end()) {
        Cached entry;
        // Names never leave the assets folder.
        const std::string text(name);
        if (text.empty() || text.find("..") != std::string::npos || text.front() == '/') {
            entry.errors.push_back("asset name \"" + text + "\" is not a path inside the assets folder");
        } else {
            const std::filesystem::path file = FileOf(type, name);
            const auto loader = Loaders().find(key);
            if (loader != Loaders().end()) {
                entry.asset = loader->second.loader(file, entry.errors);
            } else {
                entry.asset = LoadDataAsset(file, entry.errors);
            }
            if (entry.asset) {
                entry.asset->SetAssetName(text);
            } else if (entry.errors.empty()) {
                // Gives a failed load at least one line, so it cannot fail silently when the
                // loader returned null without a reason.
                entry.errors.push_back(file.string() + ": cannot be loaded");
            }
        }
        if (errors == nullptr) {
            for (const std::string& line : entry.errors) {
                Debug::LogError(line);
            }
        }
        // Stored even when the asset is null, which is what keeps a broken file from being read
        // again on the next request.
        cached = m_cache.emplace(cacheKey, std::move(entry)).first;
    } else if (errors == nullptr && !cached->second.asset) {
        // Already reported when it first failed.
    }
    // The stored lines are appended on cache hits too, so each caller that passes a list learns
    // why the load failed.
    if (errors != nullptr) {
        errors->insert(errors->end(), cached->second.errors.begin(), cached->second.errors.end());
    }
    // The cache keeps ownership; the pointer stays valid until Clear or the database's end.
    return cached->second.asset.get();
}

void AssetDatabase::Clear()
{
    m_cache.clear();
}

std::optional<nlohmann::json> ReadAssetJson(const std::filesystem::path& file, std::vector<std::string>& errors)
{
    std::ifstream in(file);
    if (!in) {
        errors.push_back(file.string() + ": cannot be read");
        return std::nullopt;
    }
    try {
        // The arguments after the stream mean no parser callback, exceptions on, and comments
        // skipped.
        return nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::exception& error) {
        // Not only parse_error: a number too large for a double throws out_of_range.
        errors.push_back(file.string() + ": not valid JSON (" + error.what() + ")");
        return std::nullopt;
    }
}

} // namespace engine
