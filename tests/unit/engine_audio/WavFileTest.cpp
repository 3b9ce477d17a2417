/*
 * Tests reading and writing WAV data, mostly on files assembled in memory byte by byte. The Put
 * helpers append little-endian fields, FmtBody and Wav combine them into a well-formed file, and
 * tests for broken input bend one part of such a file or build a shorter one by hand. Decoded
 * samples are compared as floats from -1 to 1, and failures by the text of the error message. The
 * last two tests run over the sound files in the test asset folder and check their level and the
 * loop point of the music.
 */
#include "engine/audio/WavFile.h"

#include "tests/support/TestAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits, least significant byte first, and drops anything above: 0x1234 becomes
// 34 12.
void PutU16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Writes the low half first, so all four bytes come out little-endian: 0x00010002 becomes 02 00 01
// 00.
void PutU32(Bytes& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Overwrites four bytes in place and never grows the buffer, so at + 4 must not exceed its size.
// It serves size fields that are known only once the rest has been written.
void SetU32(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

// Reads exactly four characters, so a shorter name must carry its padding, as in "fmt " with the
// trailing space.
void PutId(Bytes& out, const char* id)
{
    // One byte at a time: GCC 12's -Wstringop-overflow misreads a range insert into an empty vector.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(id[i]));
    }
}

// The declared size is separate from the body, so a test can state a size that does not match. No
// pad byte is added: a caller with an odd body followed by another chunk puts the pad into the
// body and leaves it out of the declared size.
void PutChunk(Bytes& out, const char* id, const Bytes& body, std::uint32_t declaredSize)
{
    PutId(out, id);
    PutU32(out, declaredSize);
    out.insert(out.end(), body.begin(), body.end());
}

// The defaults describe 16-bit mono PCM. Tests override single fields with designated
// initializers, which must follow the declaration order, so reordering these members breaks those
// calls.
struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint16_t subtype = 0; ///< when non-zero, written as WAVE_FORMAT_EXTENSIBLE around this tag
};

Bytes FmtBody(const Format& format)
{
    Bytes body;
    // Bytes per frame: 2 channels of 16 bits give 4. It is derived from the fields, so even an
    // unsupported format such as 24-bit gets a matching block align.
    const std::uint16_t align = static_cast<std::uint16_t>(format.channels * format.bits / 8);
    PutU16(body, format.subtype != 0 ? 0xFFFE : format.tag);
    PutU16(body, format.channels);
    PutU32(body, format.rate);
    PutU32(body, format.rate * align);
    PutU16(body, align);
    PutU16(body, format.bits);
    if (format.subtype != 0) {
        // Counts the extension bytes that follow: 2 for the valid bits, 4 for the channel mask, 2
        // for the subtype and 14 for the tail. The body grows from 16 to 40 bytes.
        PutU16(body, 22);
        PutU16(body, format.bits);
        // Speaker mask: front centre for mono, front left and right otherwise.
        PutU32(body, format.channels == 1 ? 0x4 : 0x3);
        PutU16(body, format.subtype);
        const std::uint8_t tail[]
            = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        body.insert(body.end(), std::begin(tail), std::end(tail));
    }
    return body;
}

// A well-formed file: RIFF header, fmt, then data.
Bytes Wav(const Format& format, const Bytes& data)
{
    Bytes out;
    PutId(out, "RIFF");
    PutU32(out, 0); // patched below
    PutId(out, "WAVE");
    const Bytes fmt = FmtBody(format);
    PutChunk(out, "fmt ", fmt, static_cast<std::uint32_t>(fmt.size()));
    PutChunk(out, "data", data, static_cast<std::uint32_t>(data.size()));
    // The RIFF size leaves out its own id and size field, hence the 8. With a plain format and 2
    // data bytes the file is 46 bytes long and this field holds 38.
    SetU32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

Bytes Pcm16(std::initializer_list<std::int16_t> values)
{
    Bytes out;
    for (std::int16_t value : values) {
        // The cast keeps the two's complement bits, so -32768 is written as 00 80.
        PutU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

Bytes Float32(std::initializer_list<float> values)
{
    Bytes out;
    for (float value : values) {
        std::uint32_t bits = 0;
        // Copies the bit pattern instead of converting the value, so NaN and out-of-range floats
        // reach the decoder unchanged.
        std::memcpy(&bits, &value, 4);
        PutU32(out, bits);
    }
    return out;
}

// The process id keeps test processes running at the same time apart. Within one process the same
// name gives the same path, so tests that create a file remove it again.
std::filesystem::path TempFile(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("td_wav_test_" + std::to_string(::getpid()) + "_" + name);
}

TEST(PcmClipTest, LengthCountsFramesNotSamples)
{
    engine::PcmClip mono{22050, 1, std::vector<float>(11025, 0.0f)};
    engine::PcmClip stereo{44100, 2, std::vector<float>(44100, 0.0f)};
    engine::PcmClip invalid{0, 1, std::vector<float>(100, 0.0f)};
    EXPECT_FLOAT_EQ(mono.Length(), 0.5f);
    EXPECT_EQ(stereo.FrameCount(), 22050u);
    // 44100 samples in 2 channels are 22050 frames, and 22050 / 44100 Hz is 0.5 s. Counting
    // samples would give a full second.
    EXPECT_FLOAT_EQ(stereo.Length(), 0.5f);
    // A rate of 0 must yield length 0 and not a division by zero.
    EXPECT_FLOAT_EQ(invalid.Length(), 0.0f);
}

TEST(WavFileTest, SavedClipLoadsBackWithinOneStep)
{
    struct Case {
        int rate;
        int channels;
        std::vector<float> samples;
    };
    // The last case has no samples at all: an empty clip is valid and must load back as empty.
    const Case cases[] = {
        {22050, 1, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.001f, -0.3333f}},
        {44100, 2, {0.25f, -0.25f, 0.9f, -0.9f, 0.0f, 0.0f}},
        {8000, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channel(s)");
        const engine::PcmClip clip{c.rate, c.channels, c.samples};
        const auto file = TempFile("roundtrip.wav");
        std::string error;
        ASSERT_TRUE(engine::SaveWav(file, clip, &error)) << error;
        const auto loaded = engine::LoadWav(file, &error);
        // Removed before the result is asserted, so a failed load does not leave the file behind.
        std::filesystem::remove(file);
        ASSERT_TRUE(loaded.has_value()) << error;
        EXPECT_EQ(loaded->sampleRate, c.rate);
        EXPECT_EQ(loaded->channels, c.channels);
        ASSERT_EQ(loaded->samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            // The tolerance is two 16-bit steps of 1/32768. An exact match is too much to ask,
            // since the largest 16-bit value decodes to 32767/32768 and not to 1.
            EXPECT_NEAR(loaded->samples[i], c.samples[i], 1.0 / 16384) << "sample " << i;
        }
    }
}

TEST(WavFileTest, SavingClampsOutOfRangeSamples)
{
    const engine::PcmClip clip{22050, 1, {2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}};
    const auto bytes = engine::EncodeWav(clip);
    ASSERT_TRUE(bytes.has_value());
    // Passing nullptr shows that the error text is optional.
    const auto decoded = engine::DecodeWav(*bytes, "clamped", nullptr);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_NEAR(decoded->samples[0], 1.0f, 1e-4);
    EXPECT_NEAR(decoded->samples[1], -1.0f, 1e-4);
    // NaN has no nearest value in range, so it must become exact silence.
    EXPECT_EQ(decoded->samples[2], 0.0f);
}

TEST(WavFileTest, SavingAnInvalidClipFailsWithAReason)
{
    // Plain numbers; each case's clip (silence) is made in the loop.
    const struct {
        int sampleRate;
        int channels;
        std::size_t samples;
        const char* expected;
    } cases[] = {
        {22050, 0, 1, "channel"},
        {22050, 3, 3, "channel"},
        {0, 1, 1, "sample rate"},
        {22050, 2, 3, "whole number of frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const engine::PcmClip clip{c.sampleRate, c.channels, std::vector<float>(c.samples, 0.0f)};
        std::string error;
        const auto file = TempFile("invalid.wav");
        EXPECT_FALSE(engine::SaveWav(file, clip, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // A rejected clip must not leave even an empty file, which is also why nothing is removed
        // here.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    std::string error;
    // The clip is valid this time, so the failure comes from the path, which the message must
    // name.
    EXPECT_FALSE(engine::SaveWav("/nonexistent-folder/x.wav", {22050, 1, {0.0f}}, &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos) << error;
}

TEST(WavFileTest, DecodesEverySupportedSampleFormat)
{
    struct Case {
        const char* name;
        Bytes file;
        int channels;
        std::vector<float> expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Expected values follow from the scaling. 8-bit samples are centred on 128, so 64 gives (64 -
    // 128) / 128 = -0.5. 16-bit samples are divided by 32768, so 16384 gives 0.5. Floats are
    // clamped to the range, with NaN becoming 0. In the partial frame, 00 40 is 16384 and the lone
    // 7F is ignored.
    const Case cases[] = {
        {"8-bit unsigned", Wav({.bits = 8}, {0, 128, 255, 64}), 1, {-1.0f, 0.0f, 127.0f / 128, -0.5f}},
        {"16-bit stereo", Wav({.channels = 2}, Pcm16({-32768, 32767, 16384, -16384})), 2,
            {-1.0f, 32767.0f / 32768, 0.5f, -0.5f}},
        {"32-bit float, clamped", Wav({.tag = 3, .bits = 32}, Float32({0.5f, -0.25f, 2.0f, -7.0f, nan})), 1,
            {0.5f, -0.25f, 1.0f, -1.0f, 0.0f}},
        {"extensible 16-bit", Wav({.subtype = 1}, Pcm16({8192, -8192})), 1, {0.25f, -0.25f}},
        {"extensible float", Wav({.channels = 2, .bits = 32, .subtype = 3}, Float32({0.1f, 0.2f})), 2, {0.1f, 0.2f}},
        // A partial trailing frame (one byte of a 16-bit sample) is dropped.
        {"partial frame", Wav({}, {0x00, 0x40, 0x7F}), 1, {0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto clip = engine::DecodeWav(c.file, c.name, &error);
        ASSERT_TRUE(clip.has_value()) << error;
        EXPECT_EQ(clip->channels, c.channels);
        ASSERT_EQ(clip->samples.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(clip->samples[i], c.expected[i], 1e-6) << "sample " << i;
        }
    }
}

TEST(WavFileTest, SkipsUnknownChunksIncludingTheirPadByte)
{
    Bytes file;
    PutId(file, "RIFF");
    // This size is never patched, and decoding must succeed all the same, so the decoder may not
    // depend on it.
    PutU32(file, 0);
    PutId(file, "WAVE");
    // Three bytes are declared and four are present. A reader that advanced by the declared size
    // alone would look for the next chunk id one byte early, at the pad.
    PutChunk(file, "LIST", {1, 2, 3, 0 /* pad */}, 3);
    const Bytes fmt = FmtBody({});
    PutChunk(file, "fmt ", fmt, static_cast<std::uint32_t>(fmt.size()));
    PutChunk(file, "junk", {9, 9}, 2);
    PutChunk(file, "data", Pcm16({16384}), 2);
    std::string error;
    const auto clip = engine::DecodeWav(file, "chunks", &error);
    ASSERT_TRUE(clip.has_value()) << error;
    ASSERT_EQ(clip->samples.size(), 1u);
    EXPECT_FLOAT_EQ(clip->samples[0], 0.5f);
}

TEST(WavFileTest, MalformedFilesFailWithAMessageNamingFileAndProblem)
{
    // Runs an edit on an empty buffer and returns the result, so a file built in several steps can
    // still be a const value or sit directly in the case table.
    auto build = [](auto edit) {
        Bytes out;
        edit(out);
        return out;
    };
    const Bytes dataOnly = build([](Bytes& out) {
        PutId(out, "RIFF");
        PutU32(out, 16);
        PutId(out, "WAVE");
        PutChunk(out, "data", Pcm16({1, 2}), 4);
    });
    const Bytes noData = build([](Bytes& out) {
        PutId(out, "RIFF");
        PutU32(out, 28);
        PutId(out, "WAVE");
        const Bytes fmt = FmtBody({});
        PutChunk(out, "fmt ", fmt, 16);
    });
    const Bytes truncatedData = build([](Bytes& out) {
        out = Wav({}, Pcm16({1, 2, 3}));
        // Steps back over the 6 data bytes and the 4-byte size field before them, which is offset
        // 40 in this 50-byte file.
        SetU32(out, out.size() - 6 - 4, 100);
    });
    const Bytes truncatedFmt = build([](Bytes& out) {
        PutId(out, "RIFF");
        PutU32(out, 20);
        PutId(out, "WAVE");
        // The chunk holds all 4 bytes it declares. It is too short because a fmt body needs 16.
        PutChunk(out, "fmt ", {1, 0, 1, 0}, 4);
    });
    Bytes badAlign = Wav({}, Pcm16({1}));
    // The fmt body starts at byte 20, and the block align comes 12 bytes into it, after tag,
    // channels, rate and byte rate.
    badAlign[32] = 3; // block align of a mono 16-bit file must be 2

    struct Case {
        const char* name;
        Bytes file;
        const char* expected;
    };
    // The text case is 12 bytes long, enough for a whole header, so it must fail on content, while
    // the short header fails on length.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file (the file is empty)"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
        {"short header", {'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
        {"RIFF but AVI", build([](Bytes& out) {
             PutId(out, "RIFF");
             PutU32(out, 4);
             PutId(out, "AVI ");
         }),
            "not a RIFF/WAVE file"},
        {"ADPCM", Wav({.tag = 2, .bits = 4}, {0, 0}), "unsupported format tag 0x0002"},
        {"24-bit PCM", Wav({.bits = 24}, {0, 0, 0}), "unsupported PCM sample size of 24 bits"},
        {"64-bit float", Wav({.tag = 3, .bits = 64}, Bytes(8, 0)), "unsupported float sample size of 64 bits"},
        {"three channels", Wav({.channels = 3}, Pcm16({0, 0, 0})), "unsupported channel count 3"},
        {"zero rate", Wav({.rate = 0}, Pcm16({0})), "invalid sample rate 0"},
        {"block align", badAlign, "block align 3 does not match"},
        {"fmt truncated", truncatedFmt, "fmt chunk is truncated"},
        {"data before fmt", dataOnly, "data chunk comes before any fmt chunk"},
        {"no data", noData, "no data chunk"},
        {"data truncated", truncatedData, "data chunk is truncated (declares 100 bytes, 6 present)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::DecodeWav(c.file, "clip.wav", &error).has_value());
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(error.rfind("clip.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(WavFileTest, LoadingAMissingFileNamesIt)
{
    const auto file = TempFile("does-not-exist.wav");
    std::string error;
    EXPECT_FALSE(engine::LoadWav(file, &error).has_value());
    EXPECT_EQ(error, file.string() + ": file not found");

    // The temp directory exists but is a folder, which must be reported differently from a missing
    // file.
    EXPECT_FALSE(engine::LoadWav(std::filesystem::temp_directory_path(), &error).has_value());
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(WavFileTest, LoadingReportsDecodeErrorsWithThePath)
{
    const auto file = TempFile("not-a-wav.wav");
    {
        // The inner block closes the stream, so the text is on disk before LoadWav opens the file.
        std::ofstream out(file, std::ios::binary);
        out << "definitely not audio";
    }
    std::string error;
    EXPECT_FALSE(engine::LoadWav(file, &error).has_value());
    std::filesystem::remove(file);
    EXPECT_EQ(error, file.string() + ": not a RIFF/WAVE file (no RIFF....WAVE header)");
}

std::filesystem::path SoundsFolder()
{
    return testing_support::TestAssetDir() / "sounds";
}

TEST(ShippedSoundsTest, EveryClipLoadsAndStaysInRange)
{
    // The list is kept by hand, so a new sound is not checked until its name is added here.
    const char* clips[] = {"btn.wav", "manPush1.wav", "manPush2.wav", "manPush3.wav", "manCol1.wav", "manCol2.wav",
        "manCol3.wav", "manCol4.wav", "malCol5.wav", "gound1.wav", "ground2.wav", "win.wav", "bg.wav", "blast.wav",
        "saw.wav", "bump.wav", "rocket.wav", "crossbow.wav", "coin.wav", "unlock.wav"};
    for (const char* name : clips) {
        SCOPED_TRACE(name);
        std::string error;
        const auto clip = engine::LoadWav(SoundsFolder() / name, &error);
        ASSERT_TRUE(clip.has_value()) << error;
        ASSERT_FALSE(clip->samples.empty());
        float peak = 0.0f;
        for (float sample : clip->samples) {
            ASSERT_LE(std::abs(sample), 1.0f);
            peak = std::max(peak, std::abs(sample));
        }
        // Full scale would mean clipping; near silence would mean a broken generator.
        EXPECT_LT(peak, 0.99f);
        EXPECT_GT(peak, 0.1f);
    }
}

TEST(ShippedSoundsTest, BackgroundMusicLoopsWithoutAClick)
{
    std::string error;
    const auto clip = engine::LoadWav(SoundsFolder() / "bg.wav", &error);
    ASSERT_TRUE(clip.has_value()) << error;
    // The step comparison below needs mono: with interleaved stereo, neighbouring samples would
    // belong to different channels.
    ASSERT_EQ(clip->channels, 1);
    EXPECT_GE(clip->Length(), 16.0f);
    EXPECT_LE(clip->Length(), 32.0f);

    // The jump from the last sample back to the first must look like any step inside the track.
    const auto& s = clip->samples;
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    }
    const float loopStep = std::abs(s.front() - s.back());
    // The fixed limit is needed besides the comparison, because a track with large steps of its
    // own would let an audible jump pass.
    EXPECT_LT(loopStep, 0.05f);
    EXPECT_LE(loopStep, largestStep);
}

} // namespace
