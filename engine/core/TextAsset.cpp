/*
 * Makes text assets, either from a string in code or from a ".txt" file read whole, where an
 * unreadable file gives an error and nullptr.
 */
#include "engine/core/TextAsset.h"

#include "engine/core/AssetDatabase.h"

#include <fstream>
#include <iterator>

namespace engine {

std::unique_ptr<TextAsset> TextAsset::Create(std::string name, std::string text)
{
    auto asset = std::make_unique<TextAsset>(std::move(text));
    asset->SetAssetName(std::move(name));
    return asset;
}

void TextAsset::RegisterLoader()
{
    AssetDatabase::RegisterLoader<TextAsset>(
        ".txt", [](const std::filesystem::path& file, std::vector<std::string>& errors) -> std::unique_ptr<Asset> {
            // Binary mode keeps "\r\n" as two bytes on Windows, where text mode would translate
            // it.
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                errors.push_back(file.string() + ": cannot be read");
                return nullptr;
            }
            return std::make_unique<TextAsset>(std::string(std::istreambuf_iterator<char>(in), {}));
        });
}

} // namespace engine
