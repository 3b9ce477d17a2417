// Replays: a level recorded by the live game (driven headless through its real controls)
// re-simulates in a world of its own to the same impacts and hash; a changed input is caught at
// the frame it changes; a foreign file is refused; clips decode to the frames and size asked.
#include "app/lib/App.h"
#include "engine/core/Random.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "game/replay/ReplayExport.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayWorld.h"
#include "game/shell/GameData.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Two levels played as a player would, the second with a nudge held for a second.
constexpr const char* kTwoLevels = R"(wait-until visible PaneHome timeout 10
press PaneHome/BtnPush
wait 0.8
release PaneHome/BtnPush
wait-until visible PaneLeaderBoard timeout 90
print replay
print pref ScorceData
wait 1.1
tap PaneLeaderBoard/btnNext
wait 2.1
tap PaneWin/BtnNext
wait 1.5
press PaneHome/BtnPush
wait 1.3
release PaneHome/BtnPush
wait 2
press PanelGamePlay/BtnRight
wait 1
release PanelGamePlay/BtnRight
wait-until visible PaneLeaderBoard timeout 90
print replay
)";

// Runs the app in this process with string streams in place of the console: `script` is what
// `--script -` reads. Both `out` and `err` are replaced, not appended to, so a caller can reuse
// the same strings for several runs.
int RunGame(const std::vector<std::string>& args, const std::string& script, std::string& out, std::string& err)
{
    std::istringstream in(script);
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int code = app::RunApp(args, in, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return code;
}

// Playing two levels is slow, so the suite records them once and the tests share the result
// through static members. The tests write their own files beside the `data` folder and treat the
// recordings in it as read-only: an altered replay is a changed copy saved under another name.
class ReplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running at the same time out of each other's folder;
        // the removal below clears what an earlier process with the same id may have left.
        folder = fs::temp_directory_path() / ("td-replay-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string err;
        // The exit code is kept instead of checked here, so each test that needs the recording
        // asserts it first and shows the script's output when the run failed.
        recordCode = RunGame(
            {"--headless", "--seed", "3", "--no-ads", "--data-dir", (folder / "data").string(), "--script", "-"},
            kTwoLevels, scriptOutput, err);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // A failed load is reported as a non-fatal failure and yields a default `Replay`, because the
    // fatal ASSERT macros cannot be used in a function that returns a value. Callers therefore
    // carry on with zero frames.
    static Replay Load(const std::string& name)
    {
        std::string error;
        std::optional<Replay> replay = LoadReplay(folder / "data" / "replays" / name, error);
        EXPECT_TRUE(replay) << error;
        return replay.value_or(Replay{});
    }

    /// The `print replay` lines of the recording run, in order.
    static std::vector<std::string> PrintedReplays()
    {
        std::vector<std::string> lines;
        std::istringstream in(scriptOutput);
        for (std::string line; std::getline(in, line);) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            if (line.rfind("replay ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Rebuilds the line `print replay` writes, from a loaded file. The test compares whole
    // strings, so a change to the wording or field order of that line has to be made here too.
    static std::string Printed(const Replay& replay)
    {
        return "replay frames=" + std::to_string(replay.frames.size())
            + " impacts=" + std::to_string(replay.hardImpacts) + " hash=" + FormatReplayHash(replay.finalHash);
    }

    static inline fs::path folder;
    static inline int recordCode = -1;
    static inline std::string scriptOutput;
};

TEST_F(ReplayTest, EachRecordedLevelVerifiesWithTheImpactsAndHashOfThePlayItCameFrom)
{
    ASSERT_EQ(recordCode, 0) << scriptOutput;
    const std::vector<std::string> printed = PrintedReplays();
    // The script prints once per level, so index 0 belongs to the first map and index 1 to the
    // second.
    ASSERT_EQ(printed.size(), 2u) << scriptOutput;
    const Replay first = Load("best-map1.tdreplay");
    const Replay second = Load("last.tdreplay");
    // The second level is both the latest one played and the first play of its map, so it is
    // expected under both file names.
    EXPECT_EQ(Load("best-map2.tdreplay").frames.size(), second.frames.size());
    EXPECT_EQ(printed[0], Printed(first));
    EXPECT_EQ(printed[1], Printed(second));
    // The first level's impacts are the lifetime count the store gained over it.
    EXPECT_NE(scriptOutput.find("pref ScorceData = " + std::to_string(first.hardImpacts) + "\n"), std::string::npos);
    // Without impacts, the count comparisons here would hold even if nothing had been counted.
    EXPECT_GT(first.hardImpacts, 0);
    // Other tests count forward from this frame to pick a moment after the push, so it has to be a
    // real index.
    EXPECT_GE(first.releaseFrame, 0);
    bool nudged = false;
    for (const ReplayFrame& frame : second.frames) {
        // `inputs` is a set of bits, so the nudge is tested by mask; other inputs may be held in
        // the same frame.
        nudged = nudged || (frame.inputs & ReplayFrame::kNudgeRight) != 0;
    }
    EXPECT_TRUE(nudged);

    for (const Replay& replay : {first, second}) {
        // Twice in one process: a re-simulation leaves nothing behind that changes the next.
        for (int run = 0; run < 2; ++run) {
            const ReplayCheck check = VerifyReplay(replay);
            EXPECT_TRUE(check.verified) << check.message;
            EXPECT_EQ(check.hardImpacts, replay.hardImpacts);
            EXPECT_EQ(check.finalHash, replay.finalHash);
            EXPECT_EQ(check.message,
                "replay verified: " + std::to_string(replay.hardImpacts) + " hard impacts, final hash "
                    + FormatReplayHash(replay.finalHash));
        }
        EXPECT_LE(EncodeReplay(replay)->size(), Replay::kMaxBytes);
    }
}

// Covers two exit codes of the verify command: 0 when the run matches the file and 1 when it
// diverges. The next test covers 2, for a file that is refused before it is played.
TEST_F(ReplayTest, TheCommandLineVerifiesAFileAndNamesTheFrameOfAChangedInput)
{
    ASSERT_EQ(recordCode, 0) << scriptOutput;
    const fs::path file = folder / "data" / "replays" / "last.tdreplay";
    std::string out;
    std::string err;
    EXPECT_EQ(RunGame({"--headless", "--replay", file.string(), "--verify"}, "", out, err), 0) << err;
    EXPECT_EQ(out,
        "replay verified: " + std::to_string(Load("last.tdreplay").hardImpacts) + " hard impacts, final hash "
            + FormatReplayHash(Load("last.tdreplay").finalHash) + "\n");

    // One input changed: a nudge held in a frame of the tumble where none was.
    Replay tampered = Load("last.tdreplay");
    // With a release at frame 50 the changed frame is 80. The assertion below keeps the index
    // inside the recording, since a short tumble could end before it.
    const int changed = tampered.releaseFrame + 30;
    ASSERT_LT(changed, static_cast<int>(tampered.frames.size()));
    // Flips the left-nudge bit alone. The script held just the right button, so this switches the
    // left nudge on. The stored hashes still describe the untouched run, which is what makes the
    // difference detectable.
    tampered.frames[static_cast<std::size_t>(changed)].inputs ^= ReplayFrame::kNudgeLeft;
    const fs::path bad = folder / "tampered.tdreplay";
    std::string error;
    // Encoding the changed replay again gives a well-formed file, so the command gets as far as
    // playing it and ends with 1, not with the refusal code.
    ASSERT_TRUE(SaveReplayBytes(bad, *EncodeReplay(tampered), error)) << error;
    EXPECT_EQ(RunGame({"--headless", "--replay", bad.string(), "--verify"}, "", out, err), 1);
    // The nudge is a force the next physics step applies: the body differs from then on.
    const std::smatch found = [&] {
        // The match holds iterators into `out`, not copies of the text, so `out` must not be
        // changed until the frame number has been read from it.
        std::smatch match;
        std::regex_search(out, match, std::regex("replay diverged at frame ([0-9]+) of"));
        return match;
    }();
    ASSERT_FALSE(found.empty()) << out;
    const int diverged = std::stoi(found[1]);
    // The change cannot show before it is made, and it may take up to two frames to appear: for a
    // change at frame 80, a report of 80, 81 or 82 passes.
    EXPECT_GE(diverged, changed);
    EXPECT_LE(diverged, changed + 2);
}

TEST_F(ReplayTest, AFileOfAnotherBuildOrVersionOrADamagedFileIsRefusedWithTheReason)
{
    ASSERT_EQ(recordCode, 0) << scriptOutput;
    const Replay good = Load("best-map1.tdreplay");
    Replay otherBuild = good;
    otherBuild.buildId = "gnu-9.9.9-release-0123456789ab";
    Replay otherVersion = good;
    otherVersion.formatVersion = Replay::kFormatVersion + 1;
    std::vector<std::uint8_t> truncated = *EncodeReplay(good);
    // Half the bytes keep the start of the file intact, so the refusal comes from running out of
    // data and not from an unknown beginning.
    truncated.resize(truncated.size() / 2);
    std::vector<std::uint8_t> notReplay = {'P', 'K', 3, 4, 0, 0};

    struct Case {
        // Serves both as the file name on disk and as the label in failure messages, so it has to
        // be unique and valid in a path.
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string expected; ///< in the command's error output
    };
    const std::vector<Case> cases = {
        {"another build", *EncodeReplay(otherBuild),
            "recorded by build gnu-9.9.9-release-0123456789ab; this is build " + ReplayBuildId()},
        {"another version", *EncodeReplay(otherVersion),
            "replay format version " + std::to_string(Replay::kFormatVersion + 1) + "; this build reads version "
                + std::to_string(Replay::kFormatVersion)},
        {"cut in half", truncated, "the file ends early"},
        {"not a replay", notReplay, "not a replay"},
    };
    for (const Case& test : cases) {
        const fs::path file = folder / (std::string(test.name) + ".tdreplay");
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before the command opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(test.bytes.data()), static_cast<std::streamsize>(test.bytes.size()));
        std::string out;
        std::string err;
        EXPECT_EQ(RunGame({"--headless", "--replay", file.string(), "--verify"}, "", out, err), 2) << test.name;
        // A refusal must name the file and the reason on the error stream, and leave standard
        // output empty.
        EXPECT_NE(err.find(file.string()), std::string::npos) << test.name << ": " << err;
        EXPECT_NE(err.find(test.expected), std::string::npos) << test.name << ": " << err;
        EXPECT_EQ(out, "") << test.name;
    }
}

// Sets known values in a store and a known generator state, plays a whole replay, then looks for
// any trace of it, both while the world still exists and after it is gone.
TEST_F(ReplayTest, AReplayWritesNothingToTheStoreAndGivesBackTheGenerator)
{
    ASSERT_EQ(recordCode, 0) << scriptOutput;
    const std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::PlayerPrefs::Attach(store.get());
    GameData::Coin(7);
    GameData::ScorceData(100);
    GameData::CoinUp(11);
    engine::Random::InitState(42);
    // Taken after seeding and before the world exists, so construction, playing and destruction
    // all fall between the two snapshots.
    const engine::RandomState before = engine::Random::GetState();
    {
        // The inner block ends the world's life before the second round of checks, so its
        // destructor is covered as well.
        ReplayWorld world(Load("best-map1.tdreplay"));
        world.Seek(world.Frames());
        // Shows that the level really ran; an idle world would pass the isolation checks
        // trivially.
        EXPECT_GT(world.Impacts(), 0);
        // The level's own values live in the world's store, swapped in only while the world runs.
        EXPECT_EQ(&engine::PlayerPrefs::Current(), store.get());
        EXPECT_EQ(GameData::Coin(), 7);
    }
    EXPECT_EQ(&engine::PlayerPrefs::Current(), store.get());
    EXPECT_EQ(GameData::Coin(), 7);
    EXPECT_EQ(GameData::ScorceData(), 100);
    EXPECT_EQ(GameData::Map_4(), 0); // the world unlocks every map in its own store only
    EXPECT_EQ(GameData::CoinUp(), 11); // the recording's income upgrade stayed in the world
    const engine::RandomState after = engine::Random::GetState();
    EXPECT_EQ(after.a, before.a);
    EXPECT_EQ(after.b, before.b);
    // Detaches the store before the local `store` is destroyed, so the global preferences are not
    // left pointing at it. The checks above are non-fatal, so a failing one still reaches this
    // line.
    engine::PlayerPrefs::Attach(nullptr);
}

TEST_F(ReplayTest, SeekingBackwardsGivesTheStateOfGoingForwards)
{
    ASSERT_EQ(recordCode, 0) << scriptOutput;
    const Replay replay = Load("best-map1.tdreplay");
    ReplayWorld world(replay);
    // Two seconds after the release at 60 frames a second, when the body has been moving for a
    // while and a wrong state would show in the hash.
    const int middle = replay.releaseFrame + 120;
    world.Seek(middle);
    const std::uint32_t forwards = world.Hash();
    const int impacts = world.Impacts();
    // Goes to the end first, so that the next call has to move backwards.
    world.Seek(replay.frames.size());
    world.Seek(middle);
    EXPECT_EQ(world.Position(), middle);
    EXPECT_EQ(world.Hash(), forwards);
    EXPECT_EQ(world.Impacts(), impacts);
    // Position p means p frames have been played, so the last one has index p - 1: at position 170
    // with `hashEvery` 1 this reads `hashes[169]`. The equality relies on `hashEvery` dividing
    // `middle - 1`, as it does when no hashes were thinned out.
    EXPECT_EQ(world.Hash(), replay.hashes[static_cast<std::size_t>(middle - 1) / replay.hashEvery]);
}

TEST_F(ReplayTest, AnExportedClipDecodesToTheFramesAndSizeAsked)
{
    ASSERT_EQ(recordCode, 0) << scriptOutput;
    const Replay replay = Load("best-map1.tdreplay");
    double seconds = 0.0;
    // Recorded frames carry their own durations, so the clip's length is their sum and not the
    // frame count over a fixed rate.
    for (const ReplayFrame& frame : replay.frames) {
        seconds += frame.delta;
    }
    struct Case {
        const char* file;
        int fps;
        float speed;
    };
    for (const Case test : {Case{"clip.webp", 10, 1.0f}, Case{"slow.webp", 5, 0.5f}, Case{"clip.gif", 10, 1.0f}}) {
        ReplayExportOptions options;
        options.width = 90;
        options.height = 160;
        options.fps = test.fps;
        options.speed = test.speed;
        const fs::path file = folder / test.file;
        const ReplayExportResult result = ExportReplay(replay, file, options);
        ASSERT_TRUE(result.ok) << result.error;
        // One frame at the start and one every speed/fps seconds of the recording after it.
        const int expected = static_cast<int>(seconds * test.fps / test.speed + 1e-6) + 1;
        EXPECT_EQ(result.frames, expected) << test.file;

        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator stop the line from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.extension() == ".webp") {
            // `WebPData` only points at the bytes, so `bytes` must outlive the demuxer.
            const WebPData data{bytes.data(), bytes.size()};
            WebPDemuxer* demux = WebPDemux(&data);
            ASSERT_NE(demux, nullptr) << test.file;
            // The encoder stores a run of identical frames (the body standing before the push) as
            // one longer frame: the frames shown are the durations over the clip's frame time.
            const std::uint32_t stored = WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT);
            EXPECT_LE(stored, static_cast<std::uint32_t>(expected)) << test.file;
            // Merging may shorten the stored list, but a moving body should leave more than half
            // of the frames distinct.
            EXPECT_GT(stored, static_cast<std::uint32_t>(expected) / 2) << test.file;
            int shownMs = 0;
            WebPIterator frame;
            // WebP frames are numbered from 1; asking for 0 would return the last one.
            for (std::uint32_t i = 1; i <= stored && WebPDemuxGetFrame(demux, static_cast<int>(i), &frame); ++i) {
                shownMs += frame.duration;
                WebPDemuxReleaseIterator(&frame);
            }
            // At 10 fps a frame lasts 100 ms, so 124 expected frames must add up to 12400 ms
            // however they were merged.
            EXPECT_EQ(shownMs, expected * static_cast<int>(std::lround(1000.0 / test.fps))) << test.file;
            EXPECT_EQ(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH), 90u);
            EXPECT_EQ(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT), 160u);
            WebPDemuxDelete(demux);
        } else {
            int error = 0;
            GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
            ASSERT_NE(gif, nullptr);
            // The images are read here; opening the file reads just its header, so `ImageCount`
            // means nothing before this call. Unlike the WebP case, the count must match exactly.
            ASSERT_EQ(DGifSlurp(gif), GIF_OK);
            EXPECT_EQ(gif->ImageCount, expected);
            EXPECT_EQ(gif->SWidth, 90);
            EXPECT_EQ(gif->SHeight, 160);
            DGifCloseFile(gif, &error);
        }
    }
}

TEST(ReplayFileTest, ALongWindowedLevelStaysWithinTheSizeByThinningItsHashes)
{
    // Real frame times differ every frame in a window: the worst case for the inputs.
    struct Case {
        int frames;
        bool fits;
    };
    // The first two lengths must fit in the size limit; at 4500 frames the encoder has to give up
    // and return no value.
    for (const Case test : {Case{900, true}, Case{2400, true}, Case{4500, false}}) {
        Replay replay;
        replay.buildId = ReplayBuildId();
        for (int i = 0; i < test.frames; ++i) {
            ReplayFrame frame;
            // Steps through 97 values from 0.016 to 0.01696 seconds, so neighbouring frames never
            // share a duration.
            frame.delta = 0.016f + static_cast<float>(i % 97) * 1e-5f;
            frame.inputs = static_cast<std::uint8_t>(i % 4);
            replay.frames.push_back(frame);
            // The product wraps modulo 2^32, and because the multiplier is odd, different frames
            // get different hashes. A hash kept from the wrong frame would therefore be noticed
            // below.
            replay.hashes.push_back(static_cast<std::uint32_t>(i * 2654435761u));
        }
        const std::optional<std::vector<std::uint8_t>> bytes = EncodeReplay(replay);
        ASSERT_EQ(bytes.has_value(), test.fits) << test.frames;
        if (!bytes) {
            continue;
        }
        EXPECT_LE(bytes->size(), Replay::kMaxBytes);
        std::string error;
        const std::optional<Replay> back = DecodeReplay(*bytes, error);
        ASSERT_TRUE(back) << error;
        ASSERT_EQ(back->frames.size(), replay.frames.size());
        for (std::size_t i = 0; i < replay.frames.size(); ++i) {
            // Compared exactly, with no tolerance: the encoding must be lossless, since a slightly
            // different frame time would change the re-simulation.
            ASSERT_EQ(back->frames[i].delta, replay.frames[i].delta) << i;
            ASSERT_EQ(back->frames[i].inputs, replay.frames[i].inputs) << i;
        }
        // Kept hashes are those of every hashEvery-th frame.
        for (std::size_t i = 0; i < back->hashes.size(); ++i) {
            // With a `hashEvery` of 4, kept hash 3 must equal the original hash of frame 12.
            ASSERT_EQ(back->hashes[i], replay.hashes[i * back->hashEvery]) << i;
        }
    }
}

} // namespace
