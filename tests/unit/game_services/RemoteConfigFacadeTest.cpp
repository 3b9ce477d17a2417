/*
 * Runs the start-up of the remote configuration facade against local services that keep their data
 * in a temporary folder. A launch registers fresh analytics and configuration services, creates
 * the facade, and steps frames until an expected log line appears, so the log is both the signal
 * to go on and a large part of what is checked. Restart swaps the world but keeps the folder,
 * which is how values pass from one launch to the next. The last tests cover the parsing of whole
 * numbers and what happens to a setting when parsing fails.
 */
#include "ServicesFixture.h"

#include "game/services/HandleFireBase.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalRemoteConfig.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace {

using services_tests::ServicesFixture;

class RemoteConfigFacadeTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        std::random_device device;
        // A random name keeps runs that happen at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("td-facade-" + std::to_string(device()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        ServicesFixture::TearDown();
        std::error_code error;
        // With an error code the removal reports failure without throwing, so a leftover folder
        // does not fail the test.
        std::filesystem::remove_all(folder, error);
    }

    /// One launch: fresh services on the folder, a facade, frames until `line` is logged.
    void Launch(bool analyticsAvailable, const std::string& line)
    {
        analytics = std::make_shared<platform::LocalAnalytics>(
            folder, platform::LocalAnalytics::Options{analyticsAvailable, 0.1f});
        platform::Analytics::SetInstance(analytics);
        remote
            = std::make_shared<platform::LocalRemoteConfig>(folder, platform::LocalRemoteConfig::Options{0.01f, false});
        // Both services are registered before the facade is created, so that its start-up works
        // with the ones this launch made.
        platform::RemoteConfig::SetDefaultInstance(remote);
        // Without this, a line left by an earlier launch would end the wait at once. It also makes
        // Lines begin with the current launch.
        engine::Debug::ClearBuffer();
        world->Engine().BuildDeferred(
            [] { engine::GameObject::Create("HandleFireBase")->AddComponent<HandleFireBase>(); });
        // Gives up after 2000 frames. The sleep lets real time pass between frames, at least two
        // seconds in all, for work that does not advance with the frames.
        for (int attempt = 0; attempt < 2000 && !engine::Debug::Contains(line); ++attempt) {
            world->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal failure leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(engine::Debug::Contains(line)) << line;
    }

    /// A new launch: a new world, as after a restart.
    void Restart()
    {
        // The old world is destroyed first. Assigning the new one directly would build it while
        // the old one was still alive.
        world.reset();
        world = std::make_unique<testing_support::TestWorld>();
        // The pump belongs to one engine, so the new world needs its own.
        platform::Services::AddPump(world->Engine());
        // Drops callbacks queued by the old world, which would otherwise run in the new one.
        platform::MainThreadQueue::Instance().Clear();
    }

    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
            lines.push_back(entry.text);
        }
        return lines;
    }

    // Kept for the whole test, so it plays the part of the device's storage across restarts.
    std::filesystem::path folder;
    std::shared_ptr<platform::LocalAnalytics> analytics;
    std::shared_ptr<platform::LocalRemoteConfig> remote;
};

TEST_F(RemoteConfigFacadeTest, StartsTheServicesFetchesOnceAndActivates)
{
    // Written before the launch, because the single fetch would not see a later value.
    platform::LocalRemoteConfig::WriteServerValue(folder, "inter_capping", "45");
    Launch(true, "Fetch completed successfully!");
    // Activation is logged after the fetch completes, so one more frame is run before the log and
    // the values are read.
    world->Frames(1);
    const std::vector<std::string> lines = Lines();
    const std::vector<std::string> expectedStart
        = {"Dependency status: Available", "Remote config ready!", "Fetching data...", "Fetch completed successfully!"};
    // Fatal, because the checks below read the first four lines and the fifth by position.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), expectedStart);
    // A search from position 0 that returns 0 is a prefix test; the fetch time that follows
    // differs on each run.
    EXPECT_EQ(lines[4].rfind("Remote data loaded and ready (last fetch time ", 0), 0u) << lines[4];
    EXPECT_EQ(remote->GetString("inter_capping"), "45");
    // The server was given only "inter_capping", so this value and the next come from the defaults
    // installed at start-up.
    EXPECT_EQ(remote->GetString("config_test_string"), "default local string");
    EXPECT_EQ(remote->GetString("config_test_bool"), "false");
    EXPECT_EQ(HandleFireBase::Instance->dependencyStatus, platform::DependencyStatus::Available);
}

TEST_F(RemoteConfigFacadeTest, AValueFetchedInOneLaunchIsReadFromTheStartOfTheNext)
{
    Launch(true, "Fetch completed successfully!");
    world->Frames(1);
    EXPECT_EQ(remote->GetString("inter_capping"), "") << "nothing on the server yet";

    platform::LocalRemoteConfig::WriteServerValue(folder, "inter_capping", "60");
    Restart();
    // Stands for a read before the facade runs: the new service sees only what the folder holds.
    // Launch then replaces it with another one.
    remote = std::make_shared<platform::LocalRemoteConfig>(folder, platform::LocalRemoteConfig::Options{0.01f, false});
    EXPECT_EQ(remote->GetString("inter_capping"), "") << "what the game manager reads at the start of launch 2";
    Launch(true, "Fetch completed successfully!");
    world->Frames(1);
    EXPECT_EQ(remote->GetString("inter_capping"), "60");

    Restart();
    // No facade is launched this time, so the 60 can only come from what the previous launch
    // stored.
    remote = std::make_shared<platform::LocalRemoteConfig>(folder, platform::LocalRemoteConfig::Options{0.01f, false});
    EXPECT_EQ(remote->GetString("inter_capping"), "60") << "activated values are kept across launches";
}

TEST_F(RemoteConfigFacadeTest, AnUnavailablePlatformStopsStartUpButEventsStillGoOut)
{
    Launch(false, "Dependency status: UnavailableOther");
    // Lets half a second of game time pass, so that a fetch started by mistake would have had time
    // to appear in the log.
    world->Step(0.5);
    EXPECT_TRUE(engine::Debug::Contains("Could not resolve all analytics dependencies: UnavailableOther"));
    EXPECT_FALSE(engine::Debug::Contains("Fetching data..."));
    EXPECT_EQ(remote->GetString("config_test_string"), "") << "no defaults were installed";
    HandleFireBase::Instance->LogEventWithString("REWARD_VIDEO");
    ASSERT_EQ(analytics->CollectedEvents().size(), 1u);
    EXPECT_EQ(analytics->CollectedEvents()[0].name, "REWARD_VIDEO");
}

TEST_F(RemoteConfigFacadeTest, AnOfflineFetchOnlyLogs)
{
    engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    Launch(true, "Fetch encountered an error.");
    world->Frames(1);
    EXPECT_TRUE(engine::Debug::Contains("Fetch failed for unknown reason"));
    EXPECT_FALSE(engine::Debug::Contains("Fetch completed successfully!"));
}

TEST_F(RemoteConfigFacadeTest, ASecondFacadeDestroysItself)
{
    Launch(true, "Fetching data...");
    HandleFireBase* first = HandleFireBase::Instance.Get();
    engine::GameObject* second = nullptr;
    world->Engine().BuildDeferred([&] {
        second = engine::GameObject::Create("HandleFireBase");
        second->AddComponent<HandleFireBase>();
    });
    // Taken before the frame, while the object still exists. The reference turns empty when the
    // object is destroyed, whereas the raw pointer would dangle.
    const engine::Ref<engine::GameObject> secondRef = second;
    world->Frames(1);
    EXPECT_EQ(HandleFireBase::Instance.Get(), first);
    EXPECT_FALSE(secondRef);
}

TEST(RemoteValueTest, OnlyWhole32BitNumbersAreTaken)
{
    struct Case {
        const char* text;
        // Empty means that the text must be refused.
        std::optional<int> value;
    };
    // The limits are tested from both sides: 2147483647 is accepted and one more is refused.
    // Spaces around a number and a single leading sign are allowed, but a fraction, a second sign
    // or trailing letters refuse the whole text.
    const Case cases[] = {
        {"45", 45},
        {"", std::nullopt},
        {"4.5", std::nullopt},
        {"abc", std::nullopt},
        {"-12", -12},
        {"2147483648", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483649", std::nullopt},
        {" 30 ", 30},
        {"+7", 7},
        {"+-7", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(RootManager::ParseRemoteInt(item.text), item.value) << '"' << item.text << '"';
    }
}

TEST_F(RemoteConfigFacadeTest, LoadDataIOSKeepsTheLastWholeNumber)
{
    auto memory = std::make_shared<platform::MemoryRemoteConfig>();
    platform::RemoteConfig::SetDefaultInstance(memory);
    BuildAds();
    // The order matters, because each case starts from the number the previous one left. 45
    // survives the empty text, "4.5" and "abc"; then -3 replaces it and survives the value that is
    // too large for 32 bits.
    for (const auto& [text, expected] : std::vector<std::pair<std::string, int>>{
             {"45", 45}, {"", 45}, {"4.5", 45}, {"abc", 45}, {"-3", -3}, {"2147483648", -3}}) {
        memory->SetActivatedValue("OnAoaIos", text);
        root->LoadDataIOS();
        EXPECT_EQ(root->numberIOS, expected) << '"' << text << '"';
    }
}

} // namespace
