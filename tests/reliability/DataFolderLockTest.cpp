// One game per data folder: a second launch on a folder in use says so and stops before it
// touches anything, and the folder is free again however the first one ended, SIGKILL included.
#include "GameProcess.h"
#include "RunOutput.h"

#include <gtest/gtest.h>

#include <thread>

namespace reliability {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST(OneGamePerDataFolder, ASecondLaunchSaysSoAndExitsWithTwoUntilAKilledHolderIsGone)
{
    TempFolder root("lock");
    const std::filesystem::path data = root.Path() / "data";
    const std::filesystem::path hold = root.Path() / "hold.scn";
    const std::filesystem::path buy = root.Path() / "buy.scn";
    const std::filesystem::path check = root.Path() / "check.scn";
    // Plays on far longer than the test lasts; the test kills it.
    WriteText(hold, "wait-until visible PaneHome timeout 10\nwait 100000\n");
    WriteText(buy,
        "wait-until visible PaneHome timeout 10\ntap PaneHome/BtnUpdatePower\nwait 0.5\nprint pref CoinPowerData\n");
    WriteText(check, "print pref Coin\nprint pref CoinPowerData\n");
    auto args = [&](const std::filesystem::path& script) {
        return std::vector<std::string>{
            "--headless", "--script", script.string(), "--data-dir", data.string(), "--no-ads"};
    };

    RunningGame holder(args(hold), root.Path() / "holder");
    // The holder writes its id into the lock file once it holds the folder.
    const std::string holderId = std::to_string(holder.Pid());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (ReadText(data / "tumbledown.lock") != holderId + "\n" && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(ReadText(data / "tumbledown.lock"), holderId + "\n") << "the first game never took the folder";

    const GameRun second = GameProcess::Run(args(buy), root.Path() / "second", std::chrono::minutes(2));
    EXPECT_TRUE(second.exited) << "signal " << second.signal << "\n" << second.err;
    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_NE(second.err.find("another Tumbledown (process " + holderId + ") is already running on the data folder "
                  + data.string()),
        std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("--data-dir"), std::string::npos) << "the message names the way out:\n" << second.err;
    EXPECT_EQ(second.out, "") << "the second game played";
    // It stopped before its log or store: the folder's log has the first game's start only.
    EXPECT_EQ(Occurrences(ReadText(data / "game.log"), ", data in "), 1u);

    const GameRun killed = holder.Kill();
    EXPECT_TRUE(killed.killed) << "the first game ended by itself:\n" << killed.err;

    // The kernel dropped the killed game's lock: the next launch plays and keeps what it buys.
    const GameRun third = GameProcess::Run(args(buy), root.Path() / "third", std::chrono::minutes(2));
    EXPECT_TRUE(third.exited && third.exitCode == 0) << third.err;
    EXPECT_EQ(ParsePrints(third.out).Int("CoinPowerData"), 1) << third.out;
    const GameRun after = GameProcess::Run(args(check), root.Path() / "check", std::chrono::minutes(2));
    EXPECT_TRUE(after.exited && after.exitCode == 0) << after.err;
    EXPECT_EQ(ParsePrints(after.out).Int("CoinPowerData"), 1) << after.out;
}

} // namespace
} // namespace reliability
