#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Decoded sound: interleaved samples as floats, independent of the file's sample format.
struct PcmClip {
    int sampleRate = 0; ///< frames per second
    int channels = 0; ///< 1 (mono) or 2 (stereo, left sample first in each frame)
    std::vector<float> samples; ///< interleaved, each in [-1, 1]

    /// Number of frames (one sample per channel each); 0 when `channels` is not positive.
    std::size_t FrameCount() const;
    /// Duration in seconds; 0 for an empty clip or one without a valid rate or channel count.
    float Length() const;
};

/// Decodes a RIFF/WAVE image held in memory. Accepts 8-bit (unsigned) and 16-bit PCM and
/// 32-bit IEEE float, mono or stereo, including the WAVE_FORMAT_EXTENSIBLE wrapper of those.
/// Float samples outside [-1, 1] are clamped and NaN becomes 0, so every decoded sample honours
/// the `PcmClip` range. A trailing partial frame is dropped.
/// Returns nothing on failure and, when `error` is not null, stores a message that starts with
/// `sourceName` and says what is wrong (not RIFF/WAVE, unsupported format, truncated chunk...).
std::optional<PcmClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string_view sourceName, std::string* error);

/// Reads and decodes a WAV file (see `DecodeWav`). A missing or unreadable file is an error
/// whose message names the file.
std::optional<PcmClip> LoadWav(const std::filesystem::path& file, std::string* error);

/// Encodes `clip` as a 16-bit PCM RIFF/WAVE image. Samples are clamped to [-1, 1] first.
/// Returns nothing (and sets `error`) when the clip has no valid rate or channel count, or its
/// sample count is not a whole number of frames.
std::optional<std::vector<std::uint8_t>> EncodeWav(const PcmClip& clip, std::string* error = nullptr);

/// Writes `clip` to `file` as 16-bit PCM (see `EncodeWav`), replacing any existing file.
/// Returns false, and sets `error` when it is not null, if the clip is invalid or the file cannot
/// be written.
bool SaveWav(const std::filesystem::path& file, const PcmClip& clip, std::string* error = nullptr);

} // namespace engine
