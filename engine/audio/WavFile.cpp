/*
 * Converts between WAV bytes and float samples in memory, with file wrappers on both sides.
 * LoadWav reads a whole file and hands it to DecodeWav, which walks the chunks, has ParseFormat
 * check the fmt chunk, and converts the first data chunk through DecodeSample. EncodeWav takes the
 * opposite path and produces 16-bit PCM whatever the source format was; SaveWav writes its result
 * to disk. Failures come back as an empty optional or false, with the reason in `error` when the
 * caller supplied one.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kBasicFmtSize = 16;
constexpr std::size_t kExtensibleFmtSize = 40;
// Bytes 2..15 of every KSDATAFORMAT_SUBTYPE GUID; the first two bytes carry the format tag.
constexpr std::array<std::uint8_t, 14> kSubtypeGuidTail
    = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// WAV numbers are little-endian: bytes 0x44 0xAC give 0xAC44, or 44100. There is no bounds check,
// so the caller must know that both bytes exist.
std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Each byte is widened before shifting, so a top byte of 0x80 or more does not shift into an int's
// sign bit. The caller guarantees four readable bytes.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8)
        | (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The array holds four letters and a terminator; only the letters are compared. Four bytes must be
// present at `at`.
bool HasId(std::span<const std::uint8_t> bytes, std::size_t at, const char (&id)[5])
{
    return std::memcmp(bytes.data() + at, id, 4) == 0;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Lowest byte first, the mirror of ReadU32: 44100 is written as 44 AC 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void PutId(std::vector<std::uint8_t>& out, const char (&id)[5])
{
    out.insert(out.end(), id, id + 4);
}

// Lets a decoder report and return in one statement; `error` may be null, and the text is prefixed
// with the source name.
std::optional<PcmClip> Fail(std::string* error, std::string_view source, const std::string& what)
{
    if (error != nullptr) {
        *error = std::string(source) + ": " + what;
    }
    return std::nullopt;
}

std::string Hex(std::uint16_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    // Takes four bits at a time from the top, so leading zeros stay: 85 gives "0x0055".
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += kDigits[(value >> shift) & 0xF];
    }
    return text;
}

struct WavFormat {
    std::uint16_t encoding = 0; ///< kFormatPcm or kFormatFloat once validated
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::size_t blockAlign = 0; ///< bytes per frame
};

// Validates a fmt chunk body; on failure returns the reason, on success fills `format`.
std::optional<std::string> ParseFormat(std::span<const std::uint8_t> body, WavFormat& format)
{
    // Guards the fixed-offset reads below, the last of which ends at byte 16.
    if (body.size() < kBasicFmtSize) {
        return "fmt chunk is truncated (" + std::to_string(body.size()) + " bytes, at least 16 needed)";
    }
    std::uint16_t encoding = ReadU16(body, 0);
    const std::uint16_t channels = ReadU16(body, 2);
    const std::uint32_t sampleRate = ReadU32(body, 4);
    const std::uint16_t blockAlign = ReadU16(body, 12);
    const std::uint16_t bits = ReadU16(body, 14);

    if (encoding == kFormatExtensible) {
        if (body.size() < kExtensibleFmtSize) {
            return "extensible fmt chunk is truncated (" + std::to_string(body.size()) + " bytes, 40 needed)";
        }
        // The real format tag is in bytes 24 and 25, with the 14-byte GUID tail in 26 to 39, hence
        // the 40-byte minimum. It replaces the outer tag, so the checks below treat both header
        // forms alike.
        const std::uint16_t subtype = ReadU16(body, 24);
        if (!std::equal(kSubtypeGuidTail.begin(), kSubtypeGuidTail.end(), body.begin() + 26)) {
            return std::string("unsupported format: extensible sub-format is not a standard one");
        }
        encoding = subtype;
    }
    if (encoding != kFormatPcm && encoding != kFormatFloat) {
        return "unsupported format tag " + Hex(encoding)
            + " (only integer PCM and 32-bit float are read; compressed WAV is not)";
    }
    if (channels != 1 && channels != 2) {
        return "unsupported channel count " + std::to_string(channels) + " (only mono and stereo are read)";
    }
    // The rate is stored as an int, so larger values are refused before the cast; zero would leave
    // the clip without a usable length.
    if (sampleRate == 0 || sampleRate > static_cast<std::uint32_t>(INT_MAX)) {
        return "invalid sample rate " + std::to_string(sampleRate);
    }
    if (encoding == kFormatPcm && bits != 8 && bits != 16) {
        return "unsupported PCM sample size of " + std::to_string(bits) + " bits (8 and 16 are read)";
    }
    if (encoding == kFormatFloat && bits != 32) {
        return "unsupported float sample size of " + std::to_string(bits) + " bits (only 32 is read)";
    }
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame. The checks above ensure at least one
    // channel and 8 bits, so the accepted value is never zero and DecodeWav can divide by it.
    const std::size_t expectedAlign = static_cast<std::size_t>(channels) * bits / 8;
    if (blockAlign != expectedAlign) {
        return "block align " + std::to_string(blockAlign) + " does not match " + std::to_string(channels)
            + " channel(s) of " + std::to_string(bits) + " bits (expected " + std::to_string(expectedAlign) + ")";
    }
    // Filled only after every check has passed, so a failure leaves the caller's struct untouched.
    format.encoding = encoding;
    format.channels = channels;
    format.sampleRate = static_cast<int>(sampleRate);
    format.bitsPerSample = bits;
    format.blockAlign = expectedAlign;
    return std::nullopt;
}

// Expects a format accepted by ParseFormat: whatever is neither float nor 8-bit is read as 16-bit.
// `at` is a byte offset, not a sample index.
float DecodeSample(std::span<const std::uint8_t> data, std::size_t at, const WavFormat& format)
{
    if (format.encoding == kFormatFloat) {
        const float value = std::bit_cast<float>(ReadU32(data, at));
        // Float files may carry overs and the odd NaN; the clip promises [-1, 1].
        return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    }
    if (format.bitsPerSample == 8) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
        // gives about 0.992.
        return (static_cast<int>(data[at]) - 128) / 128.0f;
    }
    // The cast to a signed type restores negative values: 0x8000 becomes -32768 and so -1, while
    // 0x7FFF gives just under 1.
    return static_cast<std::int16_t>(ReadU16(data, at)) / 32768.0f;
}

} // namespace

std::size_t PcmClip::FrameCount() const
{
    // A frame is one sample per channel, so 88200 stereo samples are 44100 frames. An incomplete
    // last frame is not counted.
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
}

float PcmClip::Length() const
{
    // A default or half-filled clip reports zero length instead of dividing by zero; AudioSystem
    // declines to start such clips.
    if (sampleRate <= 0 || channels <= 0) {
        return 0.0f;
    }
    // Divides in double, so large frame counts keep their precision until the final rounding:
    // 22050 frames at 44100 give 0.5 s.
    return static_cast<float>(static_cast<double>(FrameCount()) / sampleRate);
}

std::optional<PcmClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string_view sourceName, std::string* error)
{
    if (bytes.empty()) {
        return Fail(error, sourceName, "not a RIFF/WAVE file (the file is empty)");
    }
    if (bytes.size() < 12 || !HasId(bytes, 0, "RIFF") || !HasId(bytes, 8, "WAVE")) {
        return Fail(error, sourceName, "not a RIFF/WAVE file (no RIFF....WAVE header)");
    }

    // The RIFF size field is often wrong in files from careless writers, so chunks are bounded by
    // the real byte count instead.
    std::optional<WavFormat> format;
    // Skips the "RIFF" id, the size field and the "WAVE" id, four bytes each.
    std::size_t offset = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so a short tail ends the walk. The
    // condition also keeps `available` below from wrapping under zero.
    while (offset + kChunkHeaderSize <= bytes.size()) {
        const std::size_t declared = ReadU32(bytes, offset + 4);
        const std::size_t body = offset + kChunkHeaderSize;
        const std::size_t available = bytes.size() - body;

        if (HasId(bytes, offset, "fmt ")) {
            // Must precede subspan, which requires the range to lie inside the buffer.
            if (declared > available) {
                return Fail(error, sourceName,
                    "fmt chunk is truncated (declares " + std::to_string(declared) + " bytes, "
                        + std::to_string(available) + " present)");
            }
            WavFormat parsed;
            if (auto problem = ParseFormat(bytes.subspan(body, declared), parsed)) {
                return Fail(error, sourceName, *problem);
            }
            format = parsed;
        } else if (HasId(bytes, offset, "data")) {
            // The samples cannot be interpreted without a format, so the fmt chunk has to come
            // first.
            if (!format) {
                return Fail(error, sourceName, "data chunk comes before any fmt chunk");
            }
            if (declared > available) {
                return Fail(error, sourceName,
                    "data chunk is truncated (declares " + std::to_string(declared) + " bytes, "
                        + std::to_string(available) + " present)");
            }
            const std::span<const std::uint8_t> data = bytes.subspan(body, declared);
            // Integer division drops an incomplete last frame: 10 bytes at 4 bytes per frame give
            // 2 frames. An empty data chunk yields a valid clip without samples.
            const std::size_t frames = declared / format->blockAlign;
            const std::size_t bytesPerSample = static_cast<std::size_t>(format->bitsPerSample / 8);
            PcmClip clip;
            clip.sampleRate = format->sampleRate;
            clip.channels = format->channels;
            clip.samples.resize(frames * static_cast<std::size_t>(format->channels));
            // Samples stay interleaved as in the file. In 16-bit stereo, sample 3 is the right
            // channel of the second frame, at byte 6.
            for (std::size_t i = 0; i < clip.samples.size(); ++i) {
                clip.samples[i] = DecodeSample(data, i * bytesPerSample, *format);
            }
            return clip;
        }
        // Chunks are word aligned: an odd-sized chunk is followed by one pad byte.
        offset = body + declared + (declared & 1U);
    }
    // The walk ended without a data chunk; whether a format was seen decides which chunk is
    // reported missing.
    return Fail(error, sourceName, format ? "no data chunk" : "no fmt chunk");
}

std::optional<PcmClip> LoadWav(const std::filesystem::path& file, std::string* error)
{
    const std::string name = file.string();
    std::error_code ec;
    // The error_code overload does not throw on file system errors; a status that can't be
    // determined also fails the existence test and reads as not found.
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        return Fail(error, name, "file not found");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Fail(error, name, "not a regular file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail(error, name, "file cannot be opened for reading");
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return Fail(error, name, "read error");
    }
    return DecodeWav(bytes, name, error);
}

std::optional<std::vector<std::uint8_t>> EncodeWav(const PcmClip& clip, std::string* error)
{
    auto fail = [error](const std::string& what) -> std::optional<std::vector<std::uint8_t>> {
        if (error != nullptr) {
            *error = what;
        }
        return std::nullopt;
    };
    // Checked before the modulo below, which would divide by zero for a clip with no channels.
    if (clip.channels != 1 && clip.channels != 2) {
        return fail("cannot encode " + std::to_string(clip.channels) + " channel(s); mono or stereo only");
    }
    if (clip.sampleRate <= 0) {
        return fail("cannot encode sample rate " + std::to_string(clip.sampleRate));
    }
    if (clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) {
        return fail("sample count " + std::to_string(clip.samples.size()) + " is not a whole number of frames");
    }
    // 12 bytes of RIFF header, 8 + 16 for the fmt chunk and 8 for the data chunk's header make 44.
    constexpr std::size_t kHeaderSize = 44;
    const std::size_t dataBytes = clip.samples.size() * 2;
    // Both size fields are 32 bits wide; comparing against the limit less the header keeps the sum
    // written below from overflowing.
    if (dataBytes > UINT32_MAX - kHeaderSize) {
        return fail("clip is too long for a WAV file");
    }
    const auto channels = static_cast<std::uint16_t>(clip.channels);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);

    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + dataBytes);
    PutId(out, "RIFF");
    // The RIFF size leaves out its own id and size field: 100 data bytes give 136 in a 144-byte
    // file.
    PutU32(out, static_cast<std::uint32_t>(kHeaderSize - 8 + dataBytes));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, channels);
    PutU32(out, rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(out, rate * channels * 2U);
    PutU16(out, static_cast<std::uint16_t>(channels * 2U));
    PutU16(out, 16);
    PutId(out, "data");
    PutU32(out, static_cast<std::uint32_t>(dataBytes));
    for (float sample : clip.samples) {
        // NaN needs its own test because clamp would pass it through, and rounding it to an
        // integer has no defined result.
        const float clamped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
        // Scaling by 32767 keeps +1 within 16 bits, and -1 becomes -32767. Decoding divides by
        // 32768, so full scale returns as about 0.99997 and a round trip is not exact.
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        PutU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

bool SaveWav(const std::filesystem::path& file, const PcmClip& clip, std::string* error)
{
    std::string reason;
    // Encoding comes before the file is opened, so a clip that can't be encoded leaves an existing
    // file as it was.
    const auto bytes = EncodeWav(clip, &reason);
    if (!bytes) {
        if (error != nullptr) {
            *error = file.string() + ": " + reason;
        }
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // Closing flushes buffered bytes, so the check below also catches a late write failure as well
    // as a failed open.
    out.close();
    if (!out) {
        if (error != nullptr) {
            *error = file.string() + ": cannot be written";
        }
        return false;
    }
    return true;
}

} // namespace engine
