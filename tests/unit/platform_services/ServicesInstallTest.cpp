#include "ServiceTestSupport.h"

#include "engine/core/Context.h"

#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/MediationSdk.h"
#include "platform/NotificationService.h"
#include "platform/RecordFile.h"
#include "platform/RemoteConfig.h"
#include "platform/ServiceOptions.h"
#include "platform/ServicePump.h"
#include "tests/support/TestWorld.h"

#include <memory>
#include <optional>

namespace {

class ServicesInstallTest : public service_tests::ServiceTest { };

TEST_F(ServicesInstallTest, TheInstalledStandInsRecordIntoTheDataFolder)
{
    service_tests::TempFolder folder;
    testing_support::TestWorld world;
    platform::ServiceSettings settings;
    // The load completes after half a second of game time, so the Step(0.6) below is long enough
    // to see its result.
    settings.adLoadDelay = 0.5f;
    platform::Services::InstallLocal(world.Engine(), settings, folder.Path());
    EXPECT_NE(world.Engine().GetSystem<platform::ServicePump>(), nullptr);
    EXPECT_EQ(platform::Services::DataFolder(), folder.Path());

    platform::Analytics::Instance().LogEvent("REWARD_VIDEO");
    platform::Attribution::Instance().SendEvent("af_inters_logicgame", {{"af_level", "inter_logic"}});
    platform::NotificationService::Instance().SendNotification({7, 60.0, "t", "m"});
    platform::Services::SetRemoteServerValue("inter_capping", "45");
    for (const char* file : {"analytics.jsonl", "attribution.jsonl", "notifications.json", "remote_server.json"}) {
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / file)) << file;
    }
    // Read back from disk rather than through the service, so the value is known to be in the
    // file.
    EXPECT_EQ((*platform::RecordFile(folder.Path(), "remote_server.json").Read())["inter_capping"], "45");

    // The fill knob applies to the next load completion.
    platform::Services::SetAdsFill(false);
    std::string failure;
    // The listener is added before the load starts, and it writes to `failure` by reference.
    platform::MediationSdk::Instance().Rewarded.OnAdLoadFailedEvent.Add(
        [&](const std::string&, const platform::MediationErrorInfo& error) {
            failure = platform::ToString(error.code);
        });
    platform::MediationSdk::Instance().LoadRewardedAd("unit");
    world.Step(0.6);
    EXPECT_EQ(failure, "NoFill");
}

TEST_F(ServicesInstallTest, OfflineInTheSettingsForcesTheNetworkAway)
{
    testing_support::TestWorld world;
    platform::ServiceSettings settings;
    settings.offline = true;
    // SetUp has just made the network reachable, so NotReachable afterwards can come from the
    // install alone.
    platform::Services::InstallLocal(world.Engine(), settings, {});
    EXPECT_EQ(engine::Application::InternetReachability(), engine::NetworkReachability::NotReachable);
}

TEST_F(ServicesInstallTest, EachContextHasServicesOfItsOwn)
{
    service_tests::TempFolder folder;
    engine::Context installed;
    std::optional<engine::ScopedContext> inInstalled(installed);
    auto world = std::make_unique<testing_support::TestWorld>();
    platform::Services::InstallLocal(world->Engine(), platform::ServiceSettings{}, folder.Path());
    platform::Analytics::Instance().LogEvent("REWARD_VIDEO");
    bool delivered = false;
    // Posted but not pumped here: the post has to be still pending when this context is current
    // again.
    platform::MainThreadQueue::Instance().Post(
        platform::MainThreadQueue::Instance().NewOwner(), [&] { delivered = true; });
    const platform::Analytics* installedAnalytics = &platform::Analytics::Instance();

    {
        // Made current on top of the first context; leaving the block makes the first one current
        // again.
        engine::Context other;
        const engine::ScopedContext inOther(other);
        EXPECT_NE(&platform::Analytics::Instance(), installedAnalytics);
        EXPECT_TRUE(platform::Analytics::Instance().CollectedEvents().empty());
        EXPECT_TRUE(platform::Services::DataFolder().empty());
        EXPECT_EQ(platform::MainThreadQueue::Instance().PendingCount(), 0u);
        // 0.1 s is six frames of 1/60 s.
        service_tests::Pump(0.1);
        EXPECT_FALSE(delivered) << "another context's pump delivers none of this one's posts";
    }
    EXPECT_EQ(platform::Analytics::Instance().CollectedEvents().size(), 1u);
    EXPECT_EQ(platform::MainThreadQueue::Instance().PendingCount(), 1u);
    // The world goes first, while its context is still current; then the scope ends, before
    // `installed` itself is destroyed.
    world.reset();
    inInstalled.reset();
}

TEST(ServiceOptionsTest, FlagsOverrideTheSettingsFileAndEachParseStartsAfresh)
{
    platform::ServiceOverrides overrides;
    {
        CLI::App app;
        platform::AddServiceOptions(app, overrides);
        std::vector<std::string> args = {"--ad-length", "2.5", "--ads-fill", "off", "--analytics-unavailable"};
        // CLI11 takes a vector of arguments from its back, so the list is reversed before parsing.
        std::reverse(args.begin(), args.end());
        app.parse(args);
    }
    platform::ServiceSettings settings;
    settings.adLoadDelay = 3.0f;
    overrides.ApplyTo(settings);
    EXPECT_FLOAT_EQ(settings.adLength, 2.5f);
    EXPECT_FALSE(settings.adsFill);
    EXPECT_FALSE(settings.analyticsAvailable);
    EXPECT_FLOAT_EQ(settings.adLoadDelay, 3.0f) << "not given on the command line: the file's value stays";

    // The same overrides object is bound to a second parser: the 2.5 from the first parse must be
    // gone after an empty command line.
    CLI::App again;
    platform::AddServiceOptions(again, overrides);
    std::vector<std::string> none;
    again.parse(none);
    EXPECT_FALSE(overrides.adLength.has_value());
    CLI::App bad;
    platform::AddServiceOptions(bad, overrides);
    // Already in reverse order: this reads as --ads-fill maybe.
    std::vector<std::string> badArgs = {"maybe", "--ads-fill"};
    EXPECT_THROW(bad.parse(badArgs), CLI::ParseError);
}

} // namespace
