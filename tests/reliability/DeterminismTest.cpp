// One binary, one seed, one script: the same impacts and the same final body positions, run after
// run, so a bug report's script replays what the player saw.
#include "GameProcess.h"
#include "RunOutput.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace reliability {
namespace {

// The bodies each second of the fall, until the level ends and takes them away: the last listing
// is where they came to rest.
std::string LevelScript()
{
    std::string script
        = "wait-until visible PaneHome timeout 10\npress PaneHome/BtnPush\nwait 0.7\nrelease PaneHome/BtnPush\n";
    for (int second = 0; second < 15; ++second) {
        script += "wait 1\nprint bodies\n";
    }
    return script
        + "wait-until visible PaneLeaderBoard timeout 90\nprint pref ScorceData\nprint text "
          "PanelGamePlay/txtCoinInGame\n";
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(Determinism, SameSeedAndScriptGiveTheSameImpactsAndFinalBodyPositions)
{
    TempFolder root("determinism");
    const std::filesystem::path script = root.Path() / "level.scn";
    WriteText(script, LevelScript());

    std::vector<GameRun> runs;
    for (int i = 0; i < 2; ++i) {
        const std::filesystem::path data = root.Path() / ("data" + std::to_string(i));
        runs.push_back(GameProcess::Run(
            {"--headless", "--script", script.string(), "--data-dir", data.string(), "--seed", "5", "--no-ads"},
            root.Path() / ("run" + std::to_string(i)), std::chrono::minutes(3)));
        ASSERT_TRUE(runs.back().exited && runs.back().exitCode == 0) << runs.back().out << runs.back().err;
    }
    const RunValues first = ParsePrints(runs[0].out);
    ASSERT_GT(first.Int("ScorceData").value_or(0), 0) << "the level scored no impact; nothing was compared\n"
                                                      << runs[0].out;
    const std::vector<std::string> bodies = Lines(runs[0].out, "body ");
    ASSERT_GE(bodies.size(), 10u) << "the ragdoll's bodies are not listed\n" << runs[0].out;
    std::cout << "[ compared ] " << bodies.size() << " body positions and " << first.Int("ScorceData").value_or(0)
              << " impacts\n";

    EXPECT_EQ(ParsePrints(runs[1].out).Int("ScorceData"), first.Int("ScorceData"));
    EXPECT_EQ(Lines(runs[1].out, "text "), Lines(runs[0].out, "text "));
    EXPECT_EQ(Lines(runs[1].out, "body "), bodies);
}

} // namespace
} // namespace reliability
