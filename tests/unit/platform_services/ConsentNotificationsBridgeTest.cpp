/*
 * Checks three desktop services: consent, notifications and the bridge that answers operating
 * system calls. Consent callbacks arrive while the test world is stepped, and notifications fall
 * due by a wall clock that the tests set by hand. Both keep their state in a folder, so a second
 * service opened on the same folder plays the part of the next launch. The bridge gets a launcher
 * function from the test, which shows the commands it would run without opening anything.
 */
#include "ServiceTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "platform/Clock.h"
#include "platform/DesktopOsBridge.h"
#include "platform/LocalConsentService.h"
#include "platform/LocalNotificationService.h"
#include "platform/RecordFile.h"
#include "tests/support/TestWorld.h"

namespace {

using platform::ConsentStatus;
using service_tests::TempFolder;

class ConsentTest : public service_tests::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Ties the services' pump to this world's engine, so that stepping the world also delivers
        // the consent callbacks.
        platform::Services::AddPump(world.Engine());
    }

    /// Update, then load and show the form when one is available; returns the loaded form.
    std::shared_ptr<platform::ConsentForm> Request(
        platform::LocalConsentService& service, platform::DebugGeography geography)
    {
        platform::ConsentRequestParameters parameters;
        parameters.consentDebugSettings.debugGeography = geography;
        std::shared_ptr<platform::ConsentForm> form;
        service.Update(parameters, [&](std::optional<platform::FormError> error) {
            // A failed assertion in a lambda leaves only the lambda. The form then stays null, and
            // the caller sees the failure as a missing form.
            ASSERT_FALSE(error);
            if (service.IsConsentFormAvailable()) {
                service.LoadForm([&](std::shared_ptr<platform::ConsentForm> loaded,
                                     std::optional<platform::FormError>) { form = loaded; });
            }
        });
        // The callbacks write to locals of this function through references, so they have to run
        // before it returns. This step gives both the update and the load time to finish.
        world.Step(0.5);
        return form;
    }

    testing_support::TestWorld world;
    platform::ServiceSettings settings;
};

TEST_F(ConsentTest, InTheEeaTheFormIsRequiredUntilAnsweredAndTheAnswerIsKept)
{
    TempFolder folder;
    settings.consentAutoAccept = false;
    {
        // The inner scope ends this service before the next one opens, so the later one can know
        // the answer only from the folder.
        platform::LocalConsentService service(folder.Path(), settings);
        auto form = Request(service, platform::DebugGeography::EEA);
        ASSERT_TRUE(form);
        EXPECT_EQ(service.Status(), ConsentStatus::Required);
        int closed = 0;
        form->Show([&](std::optional<platform::FormError> error) {
            EXPECT_FALSE(error);
            ++closed;
        });
        ASSERT_NE(engine::GameObject::Find("ConsentForm"), nullptr);
        world.Step(5.0);
        EXPECT_TRUE(service.FormOnScreen()) << "without auto-accept the form waits for the player";
        // Refusing is an answer too. The status becomes Obtained, which says that a choice was
        // made, while Answered tells which one, here false.
        service.Answer(false);
        world.Frames(1);
        // The count, rather than a flag, shows that the close callback ran exactly once.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(service.Status(), ConsentStatus::Obtained);
        EXPECT_EQ(engine::GameObject::Find("ConsentForm"), nullptr);
    }
    platform::LocalConsentService nextLaunch(folder.Path(), settings);
    Request(nextLaunch, platform::DebugGeography::EEA);
    EXPECT_EQ(nextLaunch.Status(), ConsentStatus::Obtained);
    EXPECT_EQ(nextLaunch.Answered(), false);
}

TEST_F(ConsentTest, HeadlessAutoAcceptAnswersByItself)
{
    settings.consentAutoAccept = true;
    platform::LocalConsentService service({}, settings);
    auto form = Request(service, platform::DebugGeography::EEA);
    ASSERT_TRUE(form);
    bool closed = false;
    form->Show([&](std::optional<platform::FormError>) { closed = true; });
    // Nobody calls Answer here: the time that passes is enough for the form to accept and close by
    // itself.
    world.Step(1.2);
    EXPECT_TRUE(closed);
    EXPECT_EQ(service.Answered(), true);
}

TEST_F(ConsentTest, OutsideTheEeaNoFormIsNeededAndOfflineTheUpdateFails)
{
    // With consent not required and no debug geography, the update succeeds but offers no form, so
    // the helper returns null.
    settings.consentRequired = false;
    platform::LocalConsentService service({}, settings);
    EXPECT_FALSE(Request(service, platform::DebugGeography::Disabled));
    EXPECT_EQ(service.Status(), ConsentStatus::NotRequired);

    engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    std::optional<platform::FormError> error;
    // The same service, which has just updated well, is asked again. Being offline is reported
    // through the callback's error, not by the call itself.
    service.Update({}, [&](std::optional<platform::FormError> result) { error = result; });
    world.Step(0.5);
    EXPECT_TRUE(error.has_value());
}

class NotificationsTest : public service_tests::ServiceTest {
protected:
    void TearDown() override
    {
        // The override is global, so it is lifted here; otherwise later tests would run at a
        // frozen time.
        platform::WallClock::SetOverride(std::nullopt);
        ServiceTest::TearDown();
    }
    static platform::NotificationRequest Request(int id, double delay, std::string title)
    {
        platform::NotificationRequest request;
        request.id = id;
        request.delaySeconds = delay;
        request.title = std::move(title);
        request.message = "message " + std::to_string(id);
        request.ticker = "Ticker";
        request.smallIcon = platform::NotificationService::kSmallIconBell;
        request.largeIcon = "app_icon";
        return request;
    }
};

TEST_F(NotificationsTest, ThePlanIsKeptWithDueTimesAndCanBeWithdrawn)
{
    using namespace std::chrono;
    TempFolder folder;
    const system_clock::time_point start = sys_days{year{2024} / 5 / 1} + hours(10);
    platform::WallClock::SetOverride(start);
    {
        platform::LocalNotificationService service(folder.Path(), false);
        service.SendNotification(Request(1, 5.0, "a"));
        service.SendNotification(Request(2, 3600.0, "b"));
        service.SendNotification(Request(3, 7200.0, "c"));
        // Sending an id again replaces the earlier request: 2 moves from 3600 to 60 seconds and
        // takes the new title. With 3 cancelled, 1 and 2 remain.
        service.SendNotification(Request(2, 60.0, "b again"));
        service.Cancel(3);
        const auto pending = service.Pending();
        ASSERT_EQ(pending.size(), 2u);
        EXPECT_EQ(platform::FormatNotificationLine(pending[0]), "notification 1 5 \"a\" \"message 1\"");
        EXPECT_EQ(platform::FormatNotificationLine(pending[1]), "notification 2 60 \"b again\" \"message 2\"");
    }
    const auto saved = platform::RecordFile(folder.Path(), "notifications.json").Read();
    ASSERT_TRUE(saved);
    ASSERT_EQ((*saved)["pending"].size(), 2u);
    // The file holds the absolute due time, not the delay, so a later launch can tell what has
    // passed: 10:00:00 plus 60 seconds is 10:01:00.
    EXPECT_EQ((*saved)["pending"][1]["due"], "2024-05-01T10:01:00.000Z");
    EXPECT_EQ((*saved)["pending"][1]["ticker"], "Ticker");

    // Six seconds later the first one was shown while the game was closed; the other waits.
    platform::WallClock::SetOverride(start + seconds(6));
    // At start + 6 the first, due at 5, counts as delivered on opening, while the second, due at
    // 60, stays pending.
    platform::LocalNotificationService later(folder.Path(), false);
    ASSERT_EQ(later.Delivered().size(), 1u);
    EXPECT_EQ(later.Delivered()[0].id, 1);
    ASSERT_EQ(later.Pending().size(), 1u);
    platform::WallClock::SetOverride(start + seconds(61));
    // Moving the clock to start + 61 is not enough by itself; the running service delivers the
    // second notification while it is pumped.
    service_tests::Pump(1.1);
    EXPECT_EQ(later.Delivered().size(), 2u);
    EXPECT_TRUE(later.Pending().empty());
    EXPECT_TRUE(engine::Debug::Contains("Notification 2: b again - message 2"));
    later.SendNotification(Request(4, 10.0, "d"));
    later.CancelAll();
    EXPECT_TRUE(later.Pending().empty());
}

TEST(NotificationMarkup, TitlesAndMessagesShowAsWrittenOnTheDesktop)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // The ampersand must be escaped before the other signs, or the ampersands of the new entities
    // would be escaped again. Text that already looks escaped gets no exception, so the player
    // sees it just as it was written.
    for (const Case& c : {Case{"Coins & gems", "Coins &amp; gems"}, Case{"<b>Back</b>", "&lt;b&gt;Back&lt;/b&gt;"},
             Case{"It's \"free\"", "It&apos;s &quot;free&quot;"}, Case{"&amp;", "&amp;amp;"},
             Case{"plain text", "plain text"}, Case{"", ""}}) {
        EXPECT_EQ(platform::EscapeNotificationMarkup(c.text), c.escaped) << c.text;
    }
}

class OsBridgeTest : public service_tests::ServiceTest { };

TEST_F(OsBridgeTest, TheWifiSettingsIntentOpensTheDesktopsNetworkSettings)
{
    std::vector<std::vector<std::string>> launched;
    // Records each command and reports success only for systemsettings. The first tool tried is
    // thus refused and the second accepted, which makes two launches, and the search stops there.
    platform::DesktopOsBridge bridge([&](const std::vector<std::string>& command) {
        launched.push_back(command);
        return command.front() == "systemsettings";
    });
    engine::Application::SetHeadless(false);
    auto activity = bridge.GetStatic(platform::OsBridge::kPlayerClass, "currentActivity");
    ASSERT_TRUE(activity);
    auto intent = bridge.NewObject("android.content.Intent", {std::string("android.settings.WIFI_SETTINGS")});
    bridge.Call(activity, "startActivity", {intent});
    EXPECT_TRUE(engine::Debug::Contains("OS bridge: startActivity android.settings.WIFI_SETTINGS"));
    ASSERT_EQ(launched.size(), 2u) << "the first present tool is used";
    EXPECT_EQ(launched[1].front(), "systemsettings");

    engine::Application::SetHeadless(true);
    // The same call as before, now headless: the count stays at 2 because the launcher is not even
    // asked.
    bridge.Call(activity, "startActivity", {intent});
    EXPECT_EQ(launched.size(), 2u) << "headless, nothing is opened";
}

TEST_F(OsBridgeTest, WifiQueriesAnswerFromTheInterfaces)
{
    platform::DesktopOsBridge bridge([](const std::vector<std::string>&) { return false; });
    auto activity = bridge.GetStatic(platform::OsBridge::kPlayerClass, "currentActivity");
    auto wifi = bridge.CallAs<platform::BridgeObjectPtr>(activity, "getSystemService", {std::string("wifi")});
    ASSERT_TRUE(wifi);
    // Compared with the bridge's own look at the interfaces, so the test holds on machines with
    // and without wireless.
    EXPECT_EQ(
        bridge.CallAs<bool>(wifi, "isWifiEnabled", {}, true), platform::DesktopOsBridge::AnyWirelessInterfaceUp());
    // A request to switch wifi on is answered with false, and reconnect gives back no value at
    // all.
    EXPECT_FALSE(bridge.CallAs<bool>(wifi, "setWifiEnabled", {true}, true));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.Call(wifi, "reconnect", {})));
}

} // namespace
