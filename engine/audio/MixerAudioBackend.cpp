/*
 * Plays clips on SDL_mixer channels, keeping one converted copy per clip for reuse. StartVoice
 * fetches or builds that copy through ChunkFor, takes a free channel and returns a handle made of
 * the channel number and its serial. Later calls pass the handle through ChannelOf, which rejects
 * it once the channel has been given to a newer voice. Copies belong to this class, and a channel
 * still holding one is halted before the copy is freed. Update has to be called regularly to
 * release copies of dead clips.
 */
#include "engine/audio/MixerAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

// Frames between sweeps of device copies whose clip was unloaded.
constexpr int kSweepInterval = 120;

// A missing or unreadable card list counts as no card.
bool HasSoundCard()
{
    std::ifstream cards("/proc/asound/cards");
    if (!cards) {
        return false;
    }
    std::string line;
    while (std::getline(cards, line)) {
        // A card line starts with its index ("  0 [PCH ]: ..."); no card prints "--- no soundcards ---".
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first]))) {
            return true;
        }
    }
    return false;
}

// Maps 0..1 onto the mixer's integer range of 0 to 128: 0.5 becomes 64, and 1.5 is clamped to 128.
int MixerVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The channel sits in the low 16 bits and the serial above them: channel 3 with serial 2 gives 2 *
// 65536 + 3 = 131075. Serials are raised before use, so the first voice on channel 0 gets 65536,
// not the 0 that means failure.
VoiceHandle MakeHandle(int channel, std::uint32_t serial)
{
    return (static_cast<VoiceHandle>(serial) << 16) | static_cast<VoiceHandle>(channel & 0xFFFF);
}

} // namespace

std::vector<std::string> MixerAudioBackend::DefaultDrivers()
{
    // An empty variable counts as unset; a set one is the only driver tried.
    if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen != nullptr && *chosen != '\0') {
        return {chosen};
    }
    std::vector<std::string> drivers{"pipewire", "pulseaudio"};
    if (HasSoundCard()) {
        drivers.emplace_back("alsa");
    }
    return drivers;
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(const MixerOptions& options, std::string* why)
{
    const std::vector<std::string> drivers = options.drivers.empty() ? DefaultDrivers() : options.drivers;
    std::string failures;
    for (const std::string& driver : drivers) {
        // The hint must be set before the subsystem starts, because SDL picks its driver during
        // initialization.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failures += (failures.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
            continue;
        }
        if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, options.bufferFrames) != 0) {
            failures += (failures.empty() ? "" : "; ") + driver + ": " + Mix_GetError();
            // Undoes this attempt's initialization, so the next pass starts the subsystem again
            // with its own driver.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            continue;
        }
        auto backend = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
        backend->m_driver = std::string("mixer/") + driver;
        const int channels = Mix_AllocateChannels(std::max(1, options.channels));
        // Sized by the count the mixer really allocated, which keeps every valid channel number a
        // valid index.
        backend->m_channelSerial.assign(static_cast<std::size_t>(channels), 0);
        return backend;
    }
    if (why != nullptr) {
        *why = drivers.empty() ? std::string("no audio driver to try") : failures;
    }
    return nullptr;
}

MixerAudioBackend::~MixerAudioBackend()
{
    // Playback stops before the chunks it reads are freed; closing the device and quitting the
    // subsystem then undo Open in reverse order.
    Mix_HaltChannel(-1);
    for (auto& [clip, cached] : m_chunks) {
        Mix_FreeChunk(cached.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip)
{
    auto found = m_chunks.find(&clip);
    if (found != m_chunks.end()) {
        // The map key is only an address, which a new clip can reuse after the old one is
        // destroyed, so the object id must match too.
        if (found->second.clip == clip.GetId()) {
            return found->second.chunk;
        }
        // Another clip now lives at this address; the old copy must not be heard again.
        Mix_Chunk* stale = found->second.chunk;
        for (int channel = 0; channel < static_cast<int>(m_channelSerial.size()); ++channel) {
            if (Mix_GetChunk(channel) == stale) {
                Mix_HaltChannel(channel);
            }
        }
        Mix_FreeChunk(stale);
        m_chunks.erase(found);
    }
    // Through a WAV image, so SDL_mixer converts rate and format to the device's.
    const auto image = EncodeWav(clip.Pcm());
    if (!image) {
        return nullptr;
    }
    // The stream only borrows the image's bytes, which live until this function returns. The 1
    // makes the loader close the stream, even on failure.
    SDL_RWops* stream = SDL_RWFromConstMem(image->data(), static_cast<int>(image->size()));
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk != nullptr) {
        m_chunks[&clip] = CachedChunk{clip.GetId(), chunk};
    }
    return chunk;
}

VoiceHandle MixerAudioBackend::StartVoice(const AudioClip& clip, bool loop, float volume)
{
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) {
        return 0;
    }
    // Channel -1 asks for any free one; a loop count of -1 repeats forever, and 0 plays once.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(m_channelSerial.size())) {
        return 0; // every channel busy: dropped, as a full mixer does
    }
    // Channel volume outlasts a sound, so without this the voice would inherit its predecessor's
    // level.
    Mix_Volume(channel, MixerVolume(volume));
    const std::uint32_t serial = ++m_channelSerial[static_cast<std::size_t>(channel)];
    return MakeHandle(channel, serial);
}

int MixerAudioBackend::ChannelOf(VoiceHandle voice) const
{
    const int channel = static_cast<int>(voice & 0xFFFF);
    const auto serial = static_cast<std::uint32_t>(voice >> 16);
    // A voice with serial 2 loses its channel once serial 3 starts there, so a late stop or volume
    // change can't touch the newer sound.
    if (voice == 0 || channel >= static_cast<int>(m_channelSerial.size())
        || m_channelSerial[static_cast<std::size_t>(channel)] != serial) {
        return -1;
    }
    return channel;
}

void MixerAudioBackend::StopVoice(VoiceHandle voice)
{
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void MixerAudioBackend::SetVoiceVolume(VoiceHandle voice, float volume)
{
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Volume(channel, MixerVolume(volume));
    }
}

bool MixerAudioBackend::IsVoicePlaying(VoiceHandle voice) const
{
    const int channel = ChannelOf(voice);
    // Mix_Playing also counts paused channels, so pausing does not make voices look finished.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::SetPaused(bool paused)
{
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

void MixerAudioBackend::Update()
{
    if (++m_framesSinceSweep < kSweepInterval) {
        return;
    }
    m_framesSinceSweep = 0;
    for (auto it = m_chunks.begin(); it != m_chunks.end();) {
        if (Object::IsAlive(it->second.clip)) {
            ++it;
            continue;
        }
        // A channel may still be reading this chunk, so it is halted before the memory goes.
        for (int channel = 0; channel < static_cast<int>(m_channelSerial.size()); ++channel) {
            if (Mix_GetChunk(channel) == it->second.chunk) {
                Mix_HaltChannel(channel);
            }
        }
        Mix_FreeChunk(it->second.chunk);
        it = m_chunks.erase(it);
    }
}

} // namespace engine
