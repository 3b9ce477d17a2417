#pragma once

#include "engine/audio/WavFile.h"
#include "engine/core/Asset.h"

#include <memory>
#include <string>

namespace engine {

/// A decoded sound, loaded from a ".wav" file under assets/ (`Load<AudioClip>("sounds/btn")`)
/// or made in code from samples. Immutable once made; the back ends build their own device copy.
class AudioClip : public Asset {
public:
    explicit AudioClip(PcmClip pcm)
        : m_pcm(std::move(pcm))
    {
    }

    /// A clip made in code (tests, generated sounds); `name` is its asset name.
    static std::unique_ptr<AudioClip> Create(std::string name, PcmClip pcm);

    const PcmClip& Pcm() const { return m_pcm; }
    float Length() const { return m_pcm.Length(); } ///< seconds
    int Frequency() const { return m_pcm.sampleRate; } ///< frames per second
    int Channels() const { return m_pcm.channels; }

    /// Registers the ".wav" loader with the asset database.
    static void RegisterLoader();

private:
    PcmClip m_pcm;
};

} // namespace engine
