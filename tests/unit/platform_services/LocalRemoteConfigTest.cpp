/*
 * Tests a remote config service that keeps its state in a folder, and a memory-only variant. A
 * value passes through stages: it is set on the simulated server, fetched, and served only after
 * Activate; until then reads give the previously active value, the default or empty text.
 * Constructing a new service over the same folder stands for a new launch. Completions arrive
 * while the test pumps, so a test has to pump before it looks at an outcome.
 */
#include "ServiceTestSupport.h"

#include "platform/Clock.h"
#include "platform/LocalRemoteConfig.h"

namespace {

using platform::FetchOutcome;
using platform::LastFetchStatus;
using platform::LocalRemoteConfig;
using service_tests::PumpUntil;
using service_tests::TempFolder;

class LocalRemoteConfigTest : public service_tests::ServiceTest {
protected:
    // The second option is the throttling switch, which the failure test turns on through its own
    // options.
    static LocalRemoteConfig::Options Fast() { return {0.01f, false}; }

    /// Fetches with a cache expiration of zero and waits for the completion on this thread.
    static FetchOutcome FetchNow(LocalRemoteConfig& config)
    {
        std::optional<FetchOutcome> outcome;
        config.FetchAsync(std::chrono::seconds(0), [&outcome](FetchOutcome result) { outcome = result; });
        EXPECT_TRUE(PumpUntil([&] { return outcome.has_value(); }));
        // If the pump gives up first, the caller gets Canceled, which none of the tests expects,
        // so they fail without reading an empty optional.
        return outcome.value_or(FetchOutcome::Canceled);
    }
};

TEST_F(LocalRemoteConfigTest, DefaultsAreServedAsTextUntilAFetchedValueIsActivated)
{
    TempFolder folder;
    LocalRemoteConfig config(folder.Path(), Fast());
    // Defaults keep their own types here but are read back as text: the float 1.0 becomes "1" and
    // the bool becomes "false".
    config.SetDefaults({{"config_test_string", std::string("default local string")}, {"config_test_int", 1},
        {"config_test_float", 1.0}, {"config_test_bool", false}});
    EXPECT_EQ(config.GetString("config_test_string"), "default local string");
    EXPECT_EQ(config.GetString("config_test_int"), "1");
    EXPECT_EQ(config.GetString("config_test_float"), "1");
    EXPECT_EQ(config.GetString("config_test_bool"), "false");
    EXPECT_EQ(config.GetString("inter_capping"), "");
    // An unknown key is no error. It reads as empty text, and the Static source tells it apart
    // from a value that was really set to empty.
    EXPECT_EQ(config.GetValue("inter_capping").Source(), platform::ValueSource::Static);

    // Changes only what the next fetch will find; reads stay as they are until that fetch is
    // activated.
    config.SetServerValue("inter_capping", "45");
    config.SetServerValue("config_test_int", "7");
    EXPECT_EQ(FetchNow(config), FetchOutcome::Completed);
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Success);
    // Fetched, not yet active.
    EXPECT_EQ(config.GetString("inter_capping"), "");
    EXPECT_TRUE(config.Activate());
    // The first call used up the fetched values, so false means there was nothing new to activate.
    EXPECT_FALSE(config.Activate());
    EXPECT_EQ(config.GetString("inter_capping"), "45");
    // The activated 7 overrides the default of 1.
    EXPECT_EQ(config.GetString("config_test_int"), "7");
    EXPECT_EQ(config.GetValue("config_test_int").Source(), platform::ValueSource::Remote);
}

TEST_F(LocalRemoteConfigTest, FetchedAndActivatedValuesSurviveALaunch)
{
    TempFolder folder;
    LocalRemoteConfig::WriteServerValue(folder.Path(), "inter_capping", "45");
    {
        LocalRemoteConfig first(folder.Path(), Fast());
        ASSERT_EQ(FetchNow(first), FetchOutcome::Completed);
        // Activation is saved to the folder, which is how the second launch can read 45 without
        // fetching.
        first.Activate();
    }
    LocalRemoteConfig::WriteServerValue(folder.Path(), "inter_capping", "60");
    {
        // The second launch reads the activated value at once, then fetches 60 but does not
        // activate it before quitting.
        LocalRemoteConfig second(folder.Path(), Fast());
        EXPECT_EQ(second.GetString("inter_capping"), "45");
        // The status was saved by the first launch; this service has not fetched yet.
        EXPECT_EQ(second.Info().lastFetchStatus, LastFetchStatus::Success);
        ASSERT_EQ(FetchNow(second), FetchOutcome::Completed);
    }
    LocalRemoteConfig third(folder.Path(), Fast());
    EXPECT_EQ(third.GetString("inter_capping"), "45");
    // No fetch happens in this launch. The 60 that was fetched but left inactive by the second one
    // has been kept, and is activated here.
    EXPECT_TRUE(third.Activate());
    EXPECT_EQ(third.GetString("inter_capping"), "60");
}

// Each case first seeds a folder with an active 45, then lets a new service over it fail its
// fetch, and expects the 45 to remain.
TEST_F(LocalRemoteConfigTest, FailedFetchesKeepTheActiveValues)
{
    struct Case {
        const char* name;
        bool offline;
        bool throttled;
        const char* serverText; // nullptr: a proper server file
        platform::FetchFailureReason reason;
    };
    const Case cases[] = {
        {"offline", true, false, nullptr, platform::FetchFailureReason::Error},
        {"throttled", false, true, nullptr, platform::FetchFailureReason::Throttled},
        {"broken server file", false, false, "{not json", platform::FetchFailureReason::Error},
        {"server file not an object", false, false, "[1, 2]", platform::FetchFailureReason::Error},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The offline case leaves the network unreachable, so it is restored before the next
        // case's seeding fetch.
        engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        TempFolder folder;
        LocalRemoteConfig::WriteServerValue(folder.Path(), "inter_capping", "45");
        {
            LocalRemoteConfig seed(folder.Path(), Fast());
            ASSERT_EQ(FetchNow(seed), FetchOutcome::Completed);
            seed.Activate();
        }
        if (item.serverText != nullptr) {
            // Replaces the server file with the bad text. The temporary stream closes at the end
            // of the statement, so the text is written before the service below fetches.
            std::ofstream(folder.Path() / "remote_server.json") << item.serverText;
        }
        engine::Application::OverrideReachability(item.offline
                ? engine::NetworkReachability::NotReachable
                : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        LocalRemoteConfig config(folder.Path(), {0.01f, item.throttled});
        EXPECT_EQ(FetchNow(config), FetchOutcome::Faulted);
        const platform::ConfigInfo info = config.Info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(info.lastFetchFailureReason, item.reason);
        if (item.throttled) {
            EXPECT_GT(info.throttledEndTime, platform::WallClock::Now());
        }
        // A failed fetch leaves nothing to activate, so the broken server text cannot displace the
        // saved value.
        EXPECT_FALSE(config.Activate());
        EXPECT_EQ(config.GetString("inter_capping"), "45");
    }
}

TEST_F(LocalRemoteConfigTest, AFetchYoungerThanTheCacheExpirationIsServedFromTheCache)
{
    TempFolder folder;
    LocalRemoteConfig::WriteServerValue(folder.Path(), "k", "1");
    LocalRemoteConfig config(folder.Path(), Fast());
    ASSERT_EQ(FetchNow(config), FetchOutcome::Completed);
    config.Activate();
    LocalRemoteConfig::WriteServerValue(folder.Path(), "k", "2");

    std::optional<FetchOutcome> outcome;
    // The last fetch is moments old, far younger than 12 hours, so the cached result is used. No
    // fetch is in flight after the call, yet the completion still comes through the pump.
    config.FetchAsync(std::chrono::hours(12), [&](FetchOutcome result) { outcome = result; });
    EXPECT_FALSE(config.FetchInFlight());
    ASSERT_TRUE(PumpUntil([&] { return outcome.has_value(); }));
    // The server's "2" was not picked up, so there is nothing new and the value stays "1".
    EXPECT_FALSE(config.Activate());
    EXPECT_EQ(config.GetString("k"), "1");
}

TEST_F(LocalRemoteConfigTest, ReadsAndActivationsGoOnWhileWorkersFetch)
{
    TempFolder folder;
    for (int i = 0; i < 50; ++i) {
        LocalRemoteConfig::WriteServerValue(folder.Path(), "key" + std::to_string(i), std::to_string(i));
    }
    // Zero delay and 20 fetches started without waiting, against 20 x 200 = 4000 reads and
    // activations, make the two sides overlap as much as possible.
    LocalRemoteConfig config(folder.Path(), {0.0f, false});
    config.SetDefaults({{"key0", std::string("d")}});
    int completions = 0;
    for (int round = 0; round < 20; ++round) {
        config.FetchAsync(std::chrono::seconds(0), [&](FetchOutcome) { ++completions; });
        for (int read = 0; read < 200; ++read) {
            const std::string value = config.GetString("key0");
            // Reads may come before or after an activation, so both the default and the server's
            // value are valid, but nothing in between is.
            EXPECT_TRUE(value == "d" || value == "0") << value;
            config.Activate();
        }
    }
    // Every one of the 20 calls must complete, even where fetches overlap. The plain int counter
    // is enough because completions run on the pumping thread.
    EXPECT_TRUE(PumpUntil([&] { return completions == 20; }));
    // Activates a result that may have arrived after the loop's last Activate; key49 has no
    // default, so "49" proves that the fetch delivered it.
    config.Activate();
    EXPECT_EQ(config.GetString("key49"), "49");
}

TEST_F(LocalRemoteConfigTest, DestroyingTheServiceDuringAFetchDropsItsCompletion)
{
    TempFolder folder;
    bool completed = false;
    {
        LocalRemoteConfig config(folder.Path(), {0.05f, false});
        config.FetchAsync(std::chrono::seconds(0), [&](FetchOutcome) { completed = true; });
    }
    // Pumps on after the service is gone, to give a completion that was wrongly kept the chance to
    // run.
    service_tests::Pump(0.5);
    EXPECT_FALSE(completed);
}

TEST(MemoryRemoteConfigTest, IsAPlainValueStoreWhoseFetchFaults)
{
    platform::MemoryRemoteConfig config;
    config.SetDefaults({{"a", std::string("x")}});
    // Takes effect at once, with no fetch or Activate in between.
    config.SetActivatedValue("inter_capping", "45");
    EXPECT_EQ(config.GetString("a"), "x");
    EXPECT_EQ(config.GetString("inter_capping"), "45");
    std::optional<FetchOutcome> outcome;
    config.FetchAsync(std::chrono::seconds(0), [&](FetchOutcome result) { outcome = result; });
    service_tests::Pump(0.1);
    // An empty optional does not equal Faulted, so a completion that never came fails here too.
    EXPECT_EQ(outcome, FetchOutcome::Faulted);
}

} // namespace
