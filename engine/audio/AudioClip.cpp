/*
 * Builds audio clip assets from PCM data, either directly under a given name or through the loader
 * for .wav files, which turns a failed load into an error text and a null asset.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/AssetDatabase.h"

namespace engine {

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, PcmClip pcm)
{
    auto clip = std::make_unique<AudioClip>(std::move(pcm));
    clip->SetAssetName(std::move(name));
    return clip;
}

void AudioClip::RegisterLoader()
{
    AssetDatabase::RegisterLoader<AudioClip>(
        ".wav", [](const std::filesystem::path& file, std::vector<std::string>& errors) -> std::unique_ptr<Asset> {
            std::string error;
            auto pcm = LoadWav(file, &error);
            if (!pcm) {
                errors.push_back(error);
                return nullptr;
            }
            // Unlike Create, this sets no asset name.
            return std::make_unique<AudioClip>(std::move(*pcm));
        });
}

} // namespace engine
