/*
 * Runs the app's sandbox mode without a window and judges it by what it prints. A test sends a
 * script through `Run`, `ThoraxPositions` picks the ragdoll's position out of each `print bodies`,
 * and `Distance` tells whether it moved between two of them. The scenes to try come from
 * `SandboxRegistry`, so a newly registered one is tested without a change here. Other tests cover
 * the tuning values, the messages for bad names and commands, and the player's store staying
 * untouched. The last one calls the command line parser alone.
 */
#include "AppRunFixture.h"

#include "app/lib/App.h"
#include "app/lib/CommandLine.h"
#include "game/sandbox/SandboxRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

/// Where `print bodies` put the ragdoll's thorax each time, in order.
std::vector<Point> ThoraxPositions(const std::string& output)
{
    std::vector<Point> points;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        std::string path;
        Point point;
        // A line such as "body Ragdoll/Body1 1.5 20" gives the point (1.5, 20). Lines with too few
        // words, or without numbers in the last two places, fail the extraction and are passed
        // over. The slash and the end of the path both count, so "/Body10" does not match.
        if (words >> kind >> path >> point.x >> point.y && kind == "body" && path.ends_with("/Body1")) {
            points.push_back(point);
        }
    }
    return points;
}

float Distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The app makes the data folder itself.
class SandboxTest : public app_cli_tests::AppRunFixture {
protected:
    SandboxTest()
        : AppRunFixture("td-sandbox-", false)
    {
    }

    /// Headless, on the test's data folder, with `script` (when given) on standard input.
    int Run(std::vector<std::string> args, const std::string& script = "")
    {
        // These go after the caller's arguments, so a bare `--sandbox` is followed by a flag and
        // still counts as having no name.
        args.insert(args.end(), {"--headless", "--data-dir", folder.string()});
        if (!script.empty()) {
            args.insert(args.end(), {"--script", "-"});
        }
        // This `Run` hides the fixture's, so the base has to be named; without it the call would
        // come back here.
        return AppRunFixture::Run(std::move(args), script);
    }
};

TEST_F(SandboxTest, EveryRegisteredSceneOpensStepsThreeSecondsAndMovesTheRagdoll)
{
    // The scenes register themselves; one missing here was dropped by the linker or never written.
    for (const char* expected : {"tnt", "mine", "boom", "saw", "boxpush", "rocket", "crossbow", "slope", "tuning"}) {
        EXPECT_NE(SandboxRegistry::Find(expected), nullptr) << expected << " is not registered";
    }
    for (const SandboxScene& scene : SandboxRegistry::All()) {
        SCOPED_TRACE(scene.name);
        ASSERT_EQ(Run({"--sandbox", scene.name}, "print bodies\nwait 3\nprint bodies\nprint log\n"), 0) << err.str();
        EXPECT_EQ(out.str().find("log ERROR"), std::string::npos) << out.str();
        const std::vector<Point> thorax = ThoraxPositions(out.str());
        // Two prints with one ragdoll give two points. Any other count stops the test before the
        // points are indexed.
        ASSERT_EQ(thorax.size(), 2u) << "no ragdoll in the scene\n" << out.str();
        EXPECT_GT(Distance(thorax[0], thorax[1]), 2.0f) << "the ragdoll did not move\n" << out.str();
        // The fixture empties the folder only between tests, so it is removed here to give the
        // next scene a fresh start.
        fs::remove_all(folder);
    }
}

TEST_F(SandboxTest, ItsTumblesAreNotThePlayersProgress)
{
    ASSERT_EQ(Run({"--sandbox", "saw"}, "wait 3\nprint pref ScorceData\n"), 0) << err.str();
    // The preference can be read in the sandbox even though no store.db appears in the data
    // folder.
    EXPECT_NE(out.str().find("pref ScorceData = "), std::string::npos) << out.str();
    EXPECT_FALSE(fs::exists(folder / "store.db")) << "the sandbox opened the player's store";
}

TEST_F(SandboxTest, WithoutANameItListsEverySceneAndOpensTheFirst)
{
    ASSERT_EQ(Run({"--sandbox"}, "print bodies\n"), 0) << err.str();
    for (const SandboxScene& scene : SandboxRegistry::All()) {
        // The space after the name keeps a scene from being found merely as the beginning of a
        // longer name.
        EXPECT_NE(out.str().find("  " + scene.name + " "), std::string::npos) << scene.name << "\n" << out.str();
    }
    EXPECT_EQ(ThoraxPositions(out.str()).size(), 1u) << out.str();
}

TEST_F(SandboxTest, AnUnknownSceneExitsWithTwoAndNamesTheValidOnes)
{
    EXPECT_EQ(Run({"--sandbox", "trampoline"}), 2);
    EXPECT_NE(err.str().find("there is no sandbox scene named trampoline"), std::string::npos) << err.str();
    // The valid names are expected in alphabetical order. Exit code 2 marks a bad name on the
    // command line, where a failing script command gives 1.
    EXPECT_NE(err.str().find("boom, boxpush, crossbow"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(folder / "store.db")) << "nothing starts before the name is checked";
}

TEST_F(SandboxTest, TuningValuesApplyLiveSurviveARestartAndPrintAsJson)
{
    // No gravity and no push: released, the body stays where it stood.
    const std::string script = "sandbox reset\n"
                               "sandbox set gravity 0\n"
                               "sandbox set push 0\n"
                               "key R\n"
                               "frames 2\n"
                               "print bodies\n"
                               "wait 2\n"
                               "print bodies\n"
                               "print tuning\n"
                               "expect tuning gravity = 0\n"
                               "sandbox set massScale 99\n"
                               "print tuning massScale\n"
                               "sandbox reset\n"
                               "expect tuning gravity = 150\n";
    ASSERT_EQ(Run({"--sandbox", "tuning"}, script), 0) << err.str() << out.str();
    const std::vector<Point> thorax = ThoraxPositions(out.str());
    ASSERT_EQ(thorax.size(), 2u) << out.str();
    // Half a unit leaves room for slight movement; under the default values a scene has to move
    // the ragdoll by more than 2.
    EXPECT_LT(Distance(thorax[0], thorax[1]), 0.5f) << out.str();
    EXPECT_NE(out.str().find("tuning = {\"gravity\":0.0,\"push\":0.0,\"massScale\":1.0,"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("tuning massScale = 5\n"), std::string::npos) << "clamped to its range\n" << out.str();
}

TEST_F(SandboxTest, BadTuningCommandsFailNamingTheProblem)
{
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"sandbox set gravitas 1", "there is no tuning value named gravitas; the values are: gravity, push,"},
        {"sandbox set gravity heavy", "sandbox set: heavy is not a number"},
        {"sandbox set gravity", "usage: sandbox set NAME VALUE"},
        {"print tuning gravitas", "there is no tuning value named gravitas"},
    };
    // Each case is a launch of its own, and `Run` clears `err` first, so the message found belongs
    // to this command.
    for (const auto& c : cases) {
        EXPECT_EQ(Run({"--sandbox", "tuning"}, std::string(c.command) + "\n"), 1) << c.command;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.command << "\n" << err.str();
    }
}

TEST(SandboxCommandLine, TheSceneNameIsOptional)
{
    // Three outcomes are told apart: no value when the sandbox is not asked for, an empty string
    // when it is asked for without a name, and the name itself.
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> sandbox;
    } cases[] = {
        {{"--headless"}, std::nullopt}, {{"--sandbox"}, ""}, {{"--sandbox", "saw"}, "saw"},
        {{"--sandbox", "--headless"}, ""}, // a flag after it is not taken for the name
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a name parsed earlier cannot carry over.
        app::AppOptions options;
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(app::ParseCommandLine(c.args, options, out, err), std::nullopt) << err.str();
        EXPECT_EQ(options.sandbox, c.sandbox) << c.args.size();
    }
}

} // namespace
