/*
 * Runs the text commands and listings that the services install as scenario hooks, and checks each
 * against the state it changes or reports. The fixture installs the hooks on top of the services
 * fixture, and the tests reach them by name through two static helpers, which turn a missing hook
 * into a failed result or a marker line. The outcome is then read from the other side: the record
 * file on disk, the active settings, the logged analytics events, or the overlay object in the
 * scene.
 */
#include "ServicesFixture.h"

#include "engine/scenario/ScenarioHooks.h"
#include "game/services/RegisterServices.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/LocalAnalytics.h"
#include "platform/RecordFile.h"

#include <filesystem>
#include <random>

namespace {

using engine::ScenarioHooks;
using services_tests::ServicesFixture;

class ServicesScenarioHooksTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        InstallServicesScenarioHooks();
    }
    void TearDown() override
    {
        // Hooks go before the base destroys the world, the reverse of the set-up order, so none
        // stays registered for the next test.
        ScenarioHooks::UninstallAll();
        ServicesFixture::TearDown();
    }
    static engine::ScenarioResult Command(const std::string& name, const engine::ScenarioArgs& args)
    {
        const auto* hook = ScenarioHooks::FindCommand(name);
        return hook != nullptr ? (*hook)(args) : engine::ScenarioResult::Failed("no hook " + name);
    }
    static std::vector<std::string> Listing(const std::string& what)
    {
        const auto* hook = ScenarioHooks::FindListing(what);
        // The marker line keeps a missing listing apart from an empty one, so a check for an empty
        // result can't pass because the hook was never installed.
        return hook != nullptr ? (*hook)({}).lines : std::vector<std::string>{"no hook"};
    }
};

TEST_F(ServicesScenarioHooksTest, SetRemoteWritesTheServersValueAndSetAdsFillTurnsTheKnob)
{
    std::random_device device;
    // The random suffix keeps runs at the same time out of each other's records.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("td-hooks-" + std::to_string(device()));
    platform::Services::InstallLocal(world->Engine(), platform::ServiceSettings{}, folder);

    EXPECT_TRUE(Command("set remote", {"inter_capping", "45"}).Ok());
    // A separate `RecordFile` reads the value back, so the command must have reached the disk and
    // not just memory.
    EXPECT_EQ((*platform::RecordFile(folder, "remote_server.json").Read())["inter_capping"], "45");
    EXPECT_FALSE(Command("set remote", {"inter_capping"}).Ok());

    EXPECT_TRUE(Command("set ads-fill", {"off"}).Ok());
    EXPECT_FALSE(platform::ActiveServiceSettings().adsFill);
    EXPECT_TRUE(Command("set ads-fill", {"on"}).Ok());
    EXPECT_TRUE(platform::ActiveServiceSettings().adsFill);
    EXPECT_FALSE(Command("set ads-fill", {"maybe"}).Ok());

    EXPECT_TRUE(Command("ad", {"finish"}).Ok()) << "nothing on screen: nothing happens";
    EXPECT_FALSE(Command("ad", {"skip"}).Ok());
    platform::Services::Uninstall();
    // The `error_code` overload makes a failed clean-up harmless to the test result instead of
    // throwing.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

TEST_F(ServicesScenarioHooksTest, PrintEventsListsWhatCameSinceTheLastPrint)
{
    auto analytics
        = std::make_shared<platform::LocalAnalytics>(std::filesystem::path(), platform::LocalAnalytics::Options{});
    platform::Analytics::SetInstance(analytics);
    analytics->LogEvent("REWARD_VIDEO");
    analytics->LogEvent("ad_impression", {{"value", 0.02}, {"currency", std::string("USD")}});
    EXPECT_EQ(Listing("events"),
        (std::vector<std::string>{"event REWARD_VIDEO", "event ad_impression value=0.02 currency=USD"}));
    // Printing uses the events up: the same two are not listed again, and only what is logged
    // later appears.
    EXPECT_TRUE(Listing("events").empty());
    analytics->LogEvent("ads_inter_show_AppLovin");
    EXPECT_EQ(Listing("events"), (std::vector<std::string>{"event ads_inter_show_AppLovin"}));
}

TEST_F(ServicesScenarioHooksTest, PrintEventsNeitherRepeatsNorSkipsKeptEventsWhenOldOnesAreDropped)
{
    auto analytics
        = std::make_shared<platform::LocalAnalytics>(std::filesystem::path(), platform::LocalAnalytics::Options{});
    platform::Analytics::SetInstance(analytics);
    analytics->LogEvent("first");
    EXPECT_EQ(Listing("events"), (std::vector<std::string>{"event first"}));
    // Enough to make the service drop its oldest events, the printed one among them.
    constexpr int kMore = 2500;
    // One event has been printed by now. A print position kept as a plain index into the kept
    // events would be wrong once old ones are dropped from the front: index 1 would skip the first
    // kept event.
    for (int i = 0; i < kMore; ++i) {
        analytics->LogEvent("e" + std::to_string(i));
    }
    // Without a drop the checks below would prove nothing about dropping, so the test stops here
    // if 2500 events were too few.
    ASSERT_GT(analytics->DroppedEvents(), 0u);
    const std::vector<std::string> lines = Listing("events");
    ASSERT_EQ(lines.size(), analytics->CollectedEvents().size()) << "every kept event is new since the last print";
    EXPECT_EQ(lines.back(), "event e" + std::to_string(kMore - 1));
    analytics->LogEvent("last");
    EXPECT_EQ(Listing("events"), (std::vector<std::string>{"event last"}));
}

TEST_F(ServicesScenarioHooksTest, AdCloseAndFinishActOnTheAdOnScreen)
{
    for (const std::string action : {"finish", "close"}) {
        bool rewarded = false;
        bool hidden = false;
        platform::FullScreenAdOptions options;
        options.rewarded = true;
        // The callbacks hold references to this turn's locals, so the frame that delivers them has
        // to run before the loop body ends.
        platform::FullScreenAdPresenter::Instance().Show(
            options, {{}, [&] { rewarded = true; }, [&] { hidden = true; }});
        EXPECT_NE(engine::GameObject::Find("AdOverlay"), nullptr);
        EXPECT_TRUE(Command("ad", {action}).Ok());
        // The overlay is gone as soon as the command returns, while the reports are only checked
        // after the next frame.
        EXPECT_EQ(engine::GameObject::Find("AdOverlay"), nullptr);
        world->Frames(1);
        EXPECT_TRUE(hidden);
        // Both actions report the ad hidden; only `finish` also pays the reward.
        EXPECT_EQ(rewarded, action == "finish");
    }
}

} // namespace
