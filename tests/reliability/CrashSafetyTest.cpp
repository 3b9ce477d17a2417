// The game killed at any moment keeps what the player had: a store that opens and checks clean,
// a lifetime impact count that never goes down and a coin balance that the game itself wrote.
#include "GameProcess.h"
#include "RunOutput.h"
#include "StoreProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>

namespace reliability {
namespace {

constexpr std::uint32_t kKillSeed = 20240501; ///< the kill moments repeat from run to run of this test
constexpr int kKills = 50;

std::vector<std::string> PlayArgs(const std::filesystem::path& data)
{
    return {"--headless", "--script", (std::filesystem::path(TD_RELIABILITY_DIR) / "play_and_buy.scn").string(),
        "--data-dir", data.string(), "--no-ads", "--keep-going"};
}

TEST(CrashSafety, KilledAtRandomMomentsTheGameKeepsWhatThePlayerHad)
{
    TempFolder root("crash");
    const std::filesystem::path data = root.Path() / "data";
    const std::filesystem::path check = root.Path() / "check.scn";
    WriteText(check, "print pref Coin\nprint pref ScorceData\nprint pref HighestQuiz\n");
    const std::vector<std::string> checkArgs
        = {"--headless", "--script", check.string(), "--data-dir", data.string(), "--no-ads"};

    // A first launch makes the store; the audit then records each coin write in the same commit.
    const GameRun first = GameProcess::Run(checkArgs, root.Path() / "first", std::chrono::minutes(2));
    ASSERT_TRUE(first.exited && first.exitCode == 0) << first.err;
    ASSERT_EQ(InstallCoinAudit(data), "");

    // How long an uninterrupted play takes on this build: the kills are spread over it.
    TempFolder calibration("crash-calibration");
    const GameRun whole
        = GameProcess::Run(PlayArgs(calibration.Path()), calibration.Path() / "run", std::chrono::minutes(5));
    ASSERT_TRUE(whole.exited) << whole.err;
    const RunValues played = ParsePrints(whole.out);
    ASSERT_GT(played.Int("ScorceData").value_or(0), 0) << "the play script scored no impact:\n"
                                                       << whole.out << whole.err;
    auto span = std::chrono::microseconds(static_cast<long long>(whole.seconds * 1e6));

    std::mt19937 random(kKillSeed);
    std::uniform_int_distribution<long long> moment(0, span.count());
    int kills = 0;
    int cycles = 0;
    std::int64_t highestScorce = 0;
    std::int64_t lastCoin = 100;
    int coinRises = 0;
    int coinFalls = 0;
    while (kills < kKills) {
        ASSERT_LT(++cycles, kKills * 3) << "the game ended by itself before most kill moments";
        const auto delay = std::chrono::microseconds(moment(random));
        const GameRun run = GameProcess::RunAndKill(PlayArgs(data), root.Path() / "play", delay);
        if (run.killed) {
            ++kills;
        } else {
            ASSERT_TRUE(run.exited) << "cycle " << cycles << ": the game died of signal " << run.signal << "\n"
                                    << run.err;
            // The calibration ran on a busier machine than this run did: spread the later kills
            // over the time a whole play takes now.
            const auto took = std::chrono::microseconds(static_cast<long long>(run.seconds * 1e6));
            if (took < span) {
                span = took;
                moment = std::uniform_int_distribution<long long>(0, span.count());
            }
        }
        SCOPED_TRACE("cycle " + std::to_string(cycles) + ", killed after " + std::to_string(delay.count()) + " us");

        // The files exactly as the killed run left them, as the next launch will find them.
        const StoreVerdict store = ProbeStore(data, root.Path() / "probe");
        ASSERT_TRUE(store.opened) << store.error;
        ASSERT_EQ(store.integrity, "ok");
        if (store.coinWrites.empty()) {
            EXPECT_FALSE(store.coin.has_value());
        } else {
            ASSERT_TRUE(store.coin.has_value());
            EXPECT_EQ(*store.coin, store.coinWrites.back()) << "the stored coins are not the last ones the game wrote";
        }

        // The game itself: it starts on that folder, reads the same values, and moved nothing aside.
        const GameRun next = GameProcess::Run(checkArgs, root.Path() / "check", std::chrono::minutes(2));
        ASSERT_TRUE(next.exited && next.exitCode == 0) << next.out << next.err;
        const RunValues values = ParsePrints(next.out);
        const std::int64_t coin = values.Int("Coin").value_or(-1);
        const std::int64_t scorce = values.Int("ScorceData").value_or(-1);
        EXPECT_EQ(coin, store.coin.value_or(100));
        EXPECT_EQ(scorce, store.scorce.value_or(0));
        EXPECT_GE(scorce, highestScorce) << "the lifetime impact count went down";
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
                << "the game moved its store aside: " << entry.path();
        }
        highestScorce = std::max(highestScorce, scorce);
        coinRises += coin > lastCoin ? 1 : 0;
        coinFalls += coin < lastCoin ? 1 : 0;
        lastCoin = coin;
        if (HasFailure()) {
            return;
        }
    }

    // The kills landed in play: impacts were counted, coins were both paid and spent.
    const StoreVerdict final = ProbeStore(data, root.Path() / "probe");
    EXPECT_GT(highestScorce, 0);
    const auto& writes = final.coinWrites;
    EXPECT_TRUE(std::adjacent_find(writes.begin(), writes.end(), std::less<>()) != writes.end())
        << "no coins were paid";
    EXPECT_TRUE(std::adjacent_find(writes.begin(), writes.end(), std::greater<>()) != writes.end())
        << "nothing was bought";
    std::cout << "[ crash    ] " << kills << " kills in " << cycles << " runs; impacts " << highestScorce
              << ", coin writes " << writes.size() << " (" << coinRises << " rises and " << coinFalls
              << " falls seen between runs)\n";
}

} // namespace
} // namespace reliability
