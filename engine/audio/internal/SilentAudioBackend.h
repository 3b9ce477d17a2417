#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Plays nothing; every voice is accepted. Used headless and when no audio device opens.
class SilentAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    bool IsSilent() const override { return true; }
    VoiceHandle StartVoice(const AudioClip&, bool, float) override { return ++m_lastVoice; }
    void StopVoice(VoiceHandle) override { }
    void SetVoiceVolume(VoiceHandle, float) override { }
    bool IsVoicePlaying(VoiceHandle) const override { return false; }
    void SetPaused(bool) override { }

private:
    VoiceHandle m_lastVoice = 0;
};

} // namespace engine
