/*
 * Packs a Replay into a compact byte string, unpacks and checks it again, and moves those bytes to
 * and from disk. The bytes hold the magic, the header fields, the frames stored as changes from
 * the one before, and last the hashes, thinned if needed to meet the size limit. Writer and Reader
 * share one number format, and EncodeReplay and DecodeReplay must keep the same field order and
 * widths. Decoding judges only the structure; ReplayIsPlayable decides whether this build accepts
 * the result.
 */
#include "game/replay/ReplayFile.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#ifndef TD_BUILD_ID
#define TD_BUILD_ID "unknown-build"
#endif

namespace {

constexpr char kMagic[4] = {'T', 'D', 'R', 'P'};
// Top bit of a frame's input byte, telling that a byte of change flags follows. It leaves seven
// bits for the inputs themselves.
constexpr std::uint8_t kClockFollows = 0x80;
// The three flags say which clock values follow; those present are stored in the order delta, time
// scale, fixed step.
constexpr std::uint8_t kDeltaChanged = 1;
constexpr std::uint8_t kScaleChanged = 2;
constexpr std::uint8_t kStepChanged = 4;
// Enforced on reading only: GetString refuses a longer text, while PutString writes what it is
// given.
constexpr std::size_t kMaxBuildId = 200;

class Writer {
public:
    std::vector<std::uint8_t> bytes;

    // Integers go out low byte first whatever the machine's own order, so 0x1234 becomes 34 12.
    // Floating-point values are sent as their bit pattern and so come back exactly.
    template <class T> void Put(T value)
    {
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            Put(std::bit_cast<Bits>(value));
        } else {
            using U = std::make_unsigned_t<T>;
            const U bits = static_cast<U>(value);
            for (std::size_t i = 0; i < sizeof(T); ++i) {
                bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
            }
        }
    }
    void PutString(const std::string& text)
    {
        Put(static_cast<std::uint16_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
};

// Walks the bytes with a cursor that moves only after a length check, so it stays within the
// vector and size minus cursor cannot wrap. It keeps a reference, so the vector must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes)
        : m_bytes(bytes)
    {
    }

    /// False once any read ran past the end; `field` is the first that did.
    template <class T> bool Get(T& value, const char* field)
    {
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            Bits bits = 0;
            if (!Get(bits, field)) {
                return false;
            }
            value = std::bit_cast<T>(bits);
            return true;
        } else {
            using U = std::make_unsigned_t<T>;
            // Compares against what is left instead of adding to the cursor, which leaves no sum
            // to overflow. On failure value keeps what it had.
            if (m_bytes.size() - m_at < sizeof(T)) {
                return Fail(field);
            }
            U bits = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i) {
                bits |= static_cast<U>(static_cast<U>(m_bytes[m_at + i]) << (8 * i));
            }
            m_at += sizeof(T);
            value = static_cast<T>(bits);
            return true;
        }
    }
    bool GetString(std::string& text, const char* field)
    {
        std::uint16_t size = 0;
        if (!Get(size, field) || size > kMaxBuildId || m_bytes.size() - m_at < size) {
            // When the length itself could not be read, Get has already noted the field, and this
            // second call leaves that note alone.
            return Fail(field);
        }
        text.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
            m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + size));
        m_at += size;
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    std::size_t Left() const { return m_bytes.size() - m_at; }
    const std::string& Failed() const { return m_failed; }

private:
    bool Fail(const char* field)
    {
        // Keeps the first failure, which is the one worth showing to the user.
        if (m_failed.empty()) {
            m_failed = field;
        }
        return false;
    }
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_at = 0;
    std::string m_failed;
};

// DecodeReplay reads these fields back in exactly this order and nothing in the bytes names them,
// so a change here needs the same change there.
void PutHeader(Writer& out, const Replay& replay)
{
    out.bytes.insert(out.bytes.end(), std::begin(kMagic), std::end(kMagic));
    out.Put(replay.formatVersion);
    out.PutString(replay.buildId);
    out.Put(replay.seed.a);
    out.Put(replay.seed.b);
    out.Put(replay.map);
    out.Put(replay.skin);
    out.Put(replay.force);
    out.Put(replay.bonus);
    out.Put(replay.coinUp);
    out.Put(replay.pressFrame);
    out.Put(replay.releaseFrame);
    out.Put(replay.gameTime);
    out.Put(replay.unscaledTime);
    out.Put(replay.fixedAccumulator);
    out.Put(replay.maximumDeltaTime);
    out.Put(replay.frameCount);
    out.Put(replay.hardImpacts);
    out.Put(replay.finalHash);
}

void PutFrames(Writer& out, const Replay& replay)
{
    out.Put(static_cast<std::uint32_t>(replay.frames.size()));
    // The first frame is compared with a default ReplayFrame, and the decoder starts from one too.
    // Changing those defaults would therefore change what existing files mean.
    ReplayFrame previous;
    for (const ReplayFrame& frame : replay.frames) {
        std::uint8_t changed = 0;
        // Compares bits, not values: 0 and -0 count as different, and a NaN equals itself, so
        // playback gets exactly the recorded number.
        changed |= std::bit_cast<std::uint32_t>(frame.delta) != std::bit_cast<std::uint32_t>(previous.delta)
            ? kDeltaChanged
            : 0;
        changed |= std::bit_cast<std::uint32_t>(frame.timeScale) != std::bit_cast<std::uint32_t>(previous.timeScale)
            ? kScaleChanged
            : 0;
        changed |= std::bit_cast<std::uint32_t>(frame.fixedDeltaTime)
                != std::bit_cast<std::uint32_t>(previous.fixedDeltaTime)
            ? kStepChanged
            : 0;
        // A frame with an unchanged clock costs one byte. Inputs 0x03 with a new delta give 0x83,
        // then the flag byte 0x01, then four bytes of delta: six in all.
        out.Put(static_cast<std::uint8_t>((frame.inputs & 0x7F) | (changed != 0 ? kClockFollows : 0)));
        if (changed != 0) {
            out.Put(changed);
            if (changed & kDeltaChanged) {
                out.Put(frame.delta);
            }
            if (changed & kScaleChanged) {
                out.Put(frame.timeScale);
            }
            if (changed & kStepChanged) {
                out.Put(frame.fixedDeltaTime);
            }
        }
        previous = frame;
    }
}

} // namespace

double Replay::TumbleSeconds() const
{
    double seconds = 0.0;
    // A negative releaseFrame means there was no release; the loop then starts at the end and the
    // result is 0. Otherwise the release frame itself is counted.
    for (std::size_t i = releaseFrame < 0 ? frames.size() : static_cast<std::size_t>(releaseFrame); i < frames.size();
         ++i) {
        seconds += frames[i].delta;
    }
    return seconds;
}

std::string ReplayBuildId()
{
    return TD_BUILD_ID;
}

std::optional<std::vector<std::uint8_t>> EncodeReplay(const Replay& replay)
{
    Writer out;
    PutHeader(out, replay);
    PutFrames(out, replay);
    // The size of everything but the hashes: what is written so far plus the 16-bit interval and
    // the 32-bit count still to come.
    const std::size_t fixed = out.bytes.size() + sizeof(std::uint16_t) + sizeof(std::uint32_t);
    if (fixed > Replay::kMaxBytes) {
        return std::nullopt;
    }
    // Every frame's hash when it fits; else every 2nd, 3rd, ...: a divergence is then named to
    // within that many frames.
    const std::size_t room = (Replay::kMaxBytes - fixed) / sizeof(std::uint32_t);
    std::size_t every = std::max<std::size_t>(replay.hashEvery, 1);
    // Hashes times their interval gives the frames covered, and dividing by the new interval,
    // rounded up, gives how many hashes remain. With 1000 hashes of every frame and room for 400,
    // 2 leaves 500 and 3 leaves 334, so 3 is taken. The limit of 65535 is what the 16-bit field
    // can hold.
    while (every < 65535 && (replay.hashes.size() * replay.hashEvery + every - 1) / every > room) {
        ++every;
    }
    out.Put(static_cast<std::uint16_t>(every));
    std::vector<std::uint32_t> kept;
    // Turns the interval in frames into one in stored hashes: going from every 2nd frame to every
    // 6th keeps each third hash.
    const std::size_t step = every / std::max<std::size_t>(replay.hashEvery, 1);
    if (every % std::max<std::size_t>(replay.hashEvery, 1) != 0) {
        return std::nullopt; // hashes thinned before by another factor: not a case the recorder makes
    }
    for (std::size_t i = 0; i < replay.hashes.size(); i += step) {
        kept.push_back(replay.hashes[i]);
    }
    out.Put(static_cast<std::uint32_t>(kept.size()));
    for (const std::uint32_t hash : kept) {
        out.Put(hash);
    }
    return out.bytes;
}

std::optional<Replay> DecodeReplay(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (bytes.size() < 6 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a replay (no \"TDRP\" at its start)";
        return std::nullopt;
    }
    std::vector<std::uint8_t> body(bytes.begin() + 4, bytes.end());
    Reader in(body);
    Replay replay;
    in.Get(replay.formatVersion, "format version");
    // Counts as a successful decode with only the version filled in, so a caller must ask
    // ReplayIsPlayable before using the other fields.
    if (replay.formatVersion != Replay::kFormatVersion) {
        // The rest of another version's layout is unknown; the version is what the caller reports.
        return replay;
    }
    // The chain stops at the first field that runs past the end, and its label becomes the error
    // text further down.
    bool ok = in.GetString(replay.buildId, "build id") && in.Get(replay.seed.a, "seed") && in.Get(replay.seed.b, "seed")
        && in.Get(replay.map, "map") && in.Get(replay.skin, "skin") && in.Get(replay.force, "force")
        && in.Get(replay.bonus, "meter bonus") && in.Get(replay.coinUp, "income")
        && in.Get(replay.pressFrame, "press frame") && in.Get(replay.releaseFrame, "release frame")
        && in.Get(replay.gameTime, "game time") && in.Get(replay.unscaledTime, "unscaled time")
        && in.Get(replay.fixedAccumulator, "physics accumulator") && in.Get(replay.maximumDeltaTime, "maximum delta")
        && in.Get(replay.frameCount, "frame count") && in.Get(replay.hardImpacts, "hard impacts")
        && in.Get(replay.finalHash, "final hash");
    std::uint32_t frames = 0;
    ok = ok && in.Get(frames, "frame count of the inputs");
    // A frame takes at least one byte, so a count above the bytes left cannot be true. Refusing it
    // here avoids filling memory on the word of a damaged count.
    if (ok && frames > in.Left()) {
        error = "frames: " + std::to_string(frames) + " frames in " + std::to_string(in.Left())
            + " bytes: the file ends early";
        return std::nullopt;
    }
    ReplayFrame previous;
    for (std::uint32_t i = 0; ok && i < frames; ++i) {
        // Starts as a copy of the frame before, so clock values without a flag carry over; the
        // inputs are replaced each time.
        ReplayFrame frame = previous;
        std::uint8_t inputs = 0;
        ok = in.Get(inputs, "frames");
        frame.inputs = inputs & 0x7F;
        if (ok && (inputs & kClockFollows) != 0) {
            std::uint8_t changed = 0;
            ok = in.Get(changed, "frames");
            if (ok && (changed & kDeltaChanged)) {
                ok = in.Get(frame.delta, "frames");
            }
            if (ok && (changed & kScaleChanged)) {
                ok = in.Get(frame.timeScale, "frames");
            }
            if (ok && (changed & kStepChanged)) {
                ok = in.Get(frame.fixedDeltaTime, "frames");
            }
        }
        replay.frames.push_back(frame);
        previous = frame;
    }
    std::uint32_t hashes = 0;
    ok = ok && in.Get(replay.hashEvery, "hash interval") && in.Get(hashes, "hash count");
    // EncodeReplay writes at least 1, so 0 marks a damaged file.
    if (ok && replay.hashEvery == 0) {
        error = "hash interval: 0";
        return std::nullopt;
    }
    // Each hash takes four bytes. Dividing the bytes left, rather than multiplying the count,
    // keeps a huge count from overflowing.
    if (ok && hashes > in.Left() / 4) {
        error = "hashes: " + std::to_string(hashes) + " hashes in " + std::to_string(in.Left())
            + " bytes: the file ends early";
        return std::nullopt;
    }
    for (std::uint32_t i = 0; ok && i < hashes; ++i) {
        std::uint32_t hash = 0;
        ok = in.Get(hash, "hashes");
        replay.hashes.push_back(hash);
    }
    if (!ok) {
        error = in.Failed() + ": the file ends early";
        return std::nullopt;
    }
    // Leftover bytes mean the counts and the content disagree, so the file is refused rather than
    // partly trusted.
    if (!in.AtEnd()) {
        error = "hashes: " + std::to_string(in.Left()) + " bytes after the last one";
        return std::nullopt;
    }
    // Signed on purpose: with no frames this is -1, and then -1, meaning no such frame, is the
    // only index accepted for press and release.
    const auto lastFrame = static_cast<std::int64_t>(replay.frames.size()) - 1;
    if (replay.pressFrame > lastFrame || replay.releaseFrame > lastFrame || replay.pressFrame < -1
        || replay.releaseFrame < -1) {
        error = "release frame: " + std::to_string(replay.releaseFrame) + " is not among the " + std::to_string(frames)
            + " frames";
        return std::nullopt;
    }
    if (replay.map < 0 || replay.map > 64 || replay.skin < 0 || replay.skin > 64) {
        error = "map: map " + std::to_string(replay.map) + ", skin " + std::to_string(replay.skin) + " out of range";
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    // The last read usually comes up short and sets the fail state, yet gcount still reports the
    // bytes it got. Without the second test the tail of the file would be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Checked as the data comes in, so a huge file is given up early instead of being read
        // whole.
        if (bytes.size() > Replay::kMaxBytes * 4) {
            error = file.string() + ": too large for a replay";
            return std::nullopt;
        }
    }
    std::string why;
    std::optional<Replay> replay = DecodeReplay(bytes, why);
    if (!replay) {
        error = file.string() + ": " + why;
    }
    return replay;
}

bool SaveReplayBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code code;
    // The error code is not tested here: if the directory is missing, opening the temporary file
    // fails and is reported below.
    std::filesystem::create_directories(file.parent_path(), code);
    // The bytes go to a neighbouring file that is then renamed over the target, so a write that
    // fails halfway leaves an earlier replay intact. The inner block closes the stream before the
    // rename.
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = temporary.string() + ": cannot be written";
            return false;
        }
    }
    std::filesystem::rename(temporary, file, code);
    if (code) {
        error = file.string() + ": " + code.message();
        return false;
    }
    return true;
}

bool ReplayIsPlayable(const Replay& replay, std::string& why)
{
    // Comes first because a replay of another version was decoded no further than its version, and
    // its build id is still empty.
    if (replay.formatVersion != Replay::kFormatVersion) {
        why = "it is of replay format version " + std::to_string(replay.formatVersion) + "; this build reads version "
            + std::to_string(Replay::kFormatVersion);
        return false;
    }
    // The ids must match exactly; a replay from another build is refused even when its format
    // version is the same.
    if (replay.buildId != ReplayBuildId()) {
        why = "it was recorded by build " + replay.buildId + "; this is build " + ReplayBuildId();
        return false;
    }
    return true;
}
