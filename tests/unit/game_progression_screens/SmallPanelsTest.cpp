#include "ProgressionFixture.h"

#include "engine/ui/Text.h"
#include "game/screens/PanelNoInternet.h"
#include "game/screens/PanelRate.h"
#include "game/screens/PanelSetting.h"
#include "game/screens/PanelShopCoin.h"
#include "game/shell/Accessibility.h"
#include "game/shell/GameData.h"
#include "platform/OsBridge.h"
#include "platform/ServiceSettings.h"

#include <optional>

namespace {

using SmallPanelsTest = ProgressionTest;

// --- Coin shop ---------------------------------------------------------------------------------

TEST_F(SmallPanelsTest, AFreeCoinVideoPays250AndEveryBalanceShowsIt)
{
    BuildScreens();
    ui->Show(&UIController::panelShopCoin);
    ASSERT_EQ(GameData::Coin(), 100);
    PanelShopCoin::PayReward();
    // The shop and skin panels are hidden at this point, yet their labels must follow too: 100 +
    // 250 = 350 everywhere, then 600 after the second payment.
    for (const char* label : {"PanelShopMap/txtCoin[1]", "PanelShopPlayer/txtCoin[2]", "PanelShopCoin/txtCoin[3]"}) {
        EXPECT_EQ(TextAt(label), "350") << label;
    }
    PanelShopCoin::PayReward();
    EXPECT_EQ(GameData::Coin(), 600);
    EXPECT_EQ(TextAt("PanelShopCoin/txtCoin[3]"), "600");
}

// Unlike the skin shop's video buttons, which credit at once when there is no ad manager, this one
// pays nothing without a video. The two frames give a late payment time to show up.
TEST_F(SmallPanelsTest, WithoutAVideoTheFreeCoinButtonOnlyClicks)
{
    BuildScreens();
    ui->Show(&UIController::panelShopCoin);
    ASSERT_TRUE(Tap("PanelShopCoin/Bag_RewardCoin"));
    world.Frames(2);
    EXPECT_EQ(GameData::Coin(), 100);
    EXPECT_TRUE(Visible("PanelShopCoin"));
}

// HighestQuiz counts from 0, so 4 stands for Layout5. The shop's own coin button leaves the panel
// open and spawns nothing; only going back does, and it returns to the home screen.
TEST_F(SmallPanelsTest, LeavingTheCoinShopSpawnsTheCurrentLevelOnce)
{
    BuildScreens();
    GameData::HighestQuiz(4);
    ui->Show(&UIController::panelShopCoin);
    ASSERT_TRUE(Tap("PanelShopCoin/BtnShopCoin"));
    EXPECT_TRUE(Visible("PanelShopCoin"));
    EXPECT_TRUE(SpawnedLayouts().empty());
    ASSERT_TRUE(Tap("PanelShopCoin/BtnBack"));
    EXPECT_FALSE(Visible("PanelShopCoin"));
    EXPECT_TRUE(Visible("panelHome"));
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Layout5"});
}

// --- Settings ----------------------------------------------------------------------------------

TEST_F(SmallPanelsTest, TheSwitchesShowTheStoredSettings)
{
    BuildScreens();
    struct Case {
        bool music, sound, vibrate;
    };
    for (const Case c :
        {Case{true, true, true}, Case{false, true, false}, Case{true, false, true}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.music << c.sound << c.vibrate);
        GameData::Music(c.music);
        GameData::Sound(c.sound);
        GameData::Vibrate(c.vibrate);
        // The panel is reopened for each case because the values were written straight to
        // GameData, past the switches, and it takes them up when shown.
        ui->Hide(&UIController::panelSetting);
        ui->Show(&UIController::panelSetting);
        EXPECT_EQ(Visible("PanelSetting/musicOn"), c.music);
        EXPECT_EQ(Visible("PanelSetting/musicOff"), !c.music);
        EXPECT_EQ(Visible("PanelSetting/soundOn"), c.sound);
        EXPECT_EQ(Visible("PanelSetting/soundOff"), !c.sound);
        EXPECT_EQ(Visible("PanelSetting/vibOn"), c.vibrate);
        EXPECT_EQ(Visible("PanelSetting/vibOff"), !c.vibrate);
    }
}

// The order of the cases matters. Each pair flips a setting and then flips it back, and the second
// tap lands on the control that the first one revealed: tapping vibOn shows vibOff, which the next
// case taps. Swapping the two would tap a hidden control.
TEST_F(SmallPanelsTest, EachSwitchFlipsStoresAndShowsTheOtherState)
{
    BuildScreens();
    ui->Show(&UIController::panelSetting);
    struct Case {
        const char* tap;
        const char* shows;
        // A plain function pointer, filled from lambdas without captures. GameData's functions are
        // also called with a value to store, and the lambda settles on the form that reads.
        bool (*stored)();
        bool value;
    };
    const Case cases[] = {
        {"vibOn", "vibOff", [] { return GameData::Vibrate(); }, false},
        {"vibOff", "vibOn", [] { return GameData::Vibrate(); }, true},
        {"soundOn", "soundOff", [] { return GameData::Sound(); }, false},
        {"soundOff", "soundOn", [] { return GameData::Sound(); }, true},
        {"musicOn", "musicOff", [] { return GameData::Music(); }, false},
        {"musicOff", "musicOn", [] { return GameData::Music(); }, true},
        // The accessibility switches start off: their off-state controls show first.
        {"slowOff", "slowOn", [] { return GameData::SlowMeter(); }, true},
        {"slowOn", "slowOff", [] { return GameData::SlowMeter(); }, false},
        {"motionOff", "motionOn", [] { return GameData::ReduceMotion(); }, true},
        {"motionOn", "motionOff", [] { return GameData::ReduceMotion(); }, false},
        {"paletteOff", "paletteOn", [] { return GameData::ColorBlind(); }, true},
        {"paletteOn", "paletteOff", [] { return GameData::ColorBlind(); }, false},
        {"textOff", "textOn", [] { return GameData::LargeText(); }, true},
        {"textOn", "textOff", [] { return GameData::LargeText(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap);
        ASSERT_TRUE(Tap(std::string("PanelSetting/") + c.tap));
        EXPECT_FALSE(Visible(std::string("PanelSetting/") + c.tap));
        EXPECT_TRUE(Visible(std::string("PanelSetting/") + c.shows));
        EXPECT_EQ(c.stored(), c.value);
    }
}

// The scale belongs to the Text class and not to one label, so the second tap also puts it back to
// 1 for whatever runs next.
TEST_F(SmallPanelsTest, TheLargerTextSwitchScalesTheLabelsAtOnce)
{
    BuildScreens();
    ui->Show(&UIController::panelSetting);
    ASSERT_TRUE(Tap("PanelSetting/textOff"));
    EXPECT_FLOAT_EQ(engine::Text::DisplayScale(), Accessibility::kLargeTextScale);
    ASSERT_TRUE(Tap("PanelSetting/textOn"));
    EXPECT_FLOAT_EQ(engine::Text::DisplayScale(), 1.0f);
}

TEST_F(SmallPanelsTest, RateUsInTheSettingsOpensTheRatingPanelOverThem)
{
    BuildScreens();
    ui->Show(&UIController::panelSetting);
    EXPECT_FALSE(Visible("PanelRate"));
    ASSERT_TRUE(Tap("PanelSetting/BtnRateUs"));
    EXPECT_TRUE(Visible("PanelRate"));
    EXPECT_TRUE(Visible("PanelSetting"));
    ASSERT_TRUE(Tap("PanelRate/BtnExit"));
    EXPECT_FALSE(Visible("PanelRate"));
    EXPECT_TRUE(Visible("PanelSetting")) << "closing the rating panel comes back to the settings";
}

// The click follows the setting as it was before the tap: sound still on gives a click while
// turning it off, and sound still off gives silence while turning it on. Effects are stopped
// before each tap so that an earlier click cannot be mistaken for a new one.
TEST_F(SmallPanelsTest, TurningSoundOffClicksAndTurningItOnIsSilent)
{
    BuildScreens();
    ui->Show(&UIController::panelSetting);
    StopEffects();
    ASSERT_TRUE(Tap("PanelSetting/soundOn"));
    EXPECT_TRUE(Clicking());
    StopEffects();
    ASSERT_TRUE(Tap("PanelSetting/soundOff"));
    EXPECT_FALSE(Clicking());
    EXPECT_TRUE(GameData::Sound());
}

TEST_F(SmallPanelsTest, TheMusicSwitchStopsTheMusicAndRestartsItFromTheTop)
{
    BuildScreens();
    ASSERT_TRUE(music->IsPlaying());
    // Lets the music play well past 0.05 s; otherwise the time check below could not tell a
    // restart from a resume.
    world.Step(0.5);
    ui->Show(&UIController::panelSetting);
    ASSERT_TRUE(Tap("PanelSetting/musicOn"));
    EXPECT_FALSE(music->IsPlaying());
    ASSERT_TRUE(Tap("PanelSetting/musicOff"));
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->clip, audio->bg);
    EXPECT_LT(music->Time(), 0.05f);
    ASSERT_TRUE(Tap("PanelSetting/BtnExit"));
    EXPECT_FALSE(Visible("PanelSetting"));
}

// --- Rating ------------------------------------------------------------------------------------

TEST(StorePage, TheAddressEscapesTheIdentifierAndTakesOnlyAHostName)
{
    struct Case {
        const char* host;
        const char* identifier;
        std::optional<std::string> url;
    };
    // Letters, digits and the marks . _ - ~ stay as they are in the identifier; other bytes become
    // %XX, so a space turns into %20 and the two UTF-8 bytes of é into %C3%A9. An empty identifier
    // still gives an address. The host may carry a numeric port, but an empty host, a path, a user
    // part, a leading dot, or a port that is blank or not a number gives no address at all.
    const Case cases[] = {
        {"store.example", "org.tumbledown.game", "https://store.example/store/apps/details?id=org.tumbledown.game"},
        {"store.example:8443", "a_b-c~d", "https://store.example:8443/store/apps/details?id=a_b-c~d"},
        {"store.example", "x&id=evil#top", "https://store.example/store/apps/details?id=x%26id%3Devil%23top"},
        {"store.example", "my game/\xC3\xA9", "https://store.example/store/apps/details?id=my%20game%2F%C3%A9"},
        {"store.example", "", "https://store.example/store/apps/details?id="},
        {"", "org.tumbledown.game", std::nullopt},
        {"evil.example/phish?", "org.tumbledown.game", std::nullopt},
        {"user@evil.example", "org.tumbledown.game", std::nullopt},
        {"store.example:", "org.tumbledown.game", std::nullopt},
        {"store.example:12a", "org.tumbledown.game", std::nullopt},
        {".example", "org.tumbledown.game", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " | " + c.identifier);
        EXPECT_EQ(PanelRate::StorePageUrl(c.host, c.identifier), c.url);
    }
}

// The service settings, identifier and opener are shared by the whole process, so the first two
// are saved here and restored at the end. The opener must be cleared as well: it holds a reference
// to the local string, which is gone once the test returns.
TEST_F(SmallPanelsTest, RateOpensTheStorePageOfTheInstalledPackageAndStaysUp)
{
    BuildScreens();
    platform::ServiceSettings& settings = platform::ActiveServiceSettings();
    const std::string savedHost = settings.storeHost;
    const std::string savedIdentifier = engine::Application::Identifier();
    settings.storeHost = "store.example";
    engine::Application::SetIdentifier("org.example.tumble");
    std::string opened;
    engine::Application::SetUrlOpener([&opened](std::string_view url) { opened = url; });

    ui->Show(&UIController::panelRateUs);
    ASSERT_TRUE(Tap("PanelRate/BtnRate"));
    EXPECT_EQ(opened, "https://store.example/store/apps/details?id=org.example.tumble");
    EXPECT_TRUE(Visible("PanelRate"));

    // A host that is not a host name opens nothing and says which setting to fix.
    opened.clear();
    settings.storeHost = "";
    ASSERT_TRUE(Tap("PanelRate/BtnRate"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(LogHas(engine::LogLevel::Error, "services.store.host"));

    ASSERT_TRUE(Tap("PanelRate/BtnExit"));
    EXPECT_FALSE(Visible("PanelRate"));
    engine::Application::SetUrlOpener({});
    engine::Application::SetIdentifier(savedIdentifier);
    settings.storeHost = savedHost;
}

// --- No connection -----------------------------------------------------------------------------

/// Records every bridge call and answers like a device whose Wi-Fi is on and cannot be switched.
class RecordingBridge final : public platform::OsBridge {
public:
    std::vector<std::string> calls;

    platform::BridgeObjectPtr GetStatic(std::string_view className, std::string_view field) override
    {
        calls.push_back("static " + std::string(className) + "." + std::string(field));
        // The object's class name is a label chosen for the log: later calls on it are recorded as
        // "activity.getSystemService(wifi)" and so on.
        return std::make_shared<platform::BridgeObject>("activity", std::vector<platform::BridgeValue>{});
    }
    platform::BridgeObjectPtr NewObject(
        std::string_view className, std::vector<platform::BridgeValue> arguments) override
    {
        // Only a single string argument is written out; another count or type is recorded as "?".
        const auto* action = arguments.size() == 1 ? std::get_if<std::string>(&arguments[0]) : nullptr;
        calls.push_back("new " + std::string(className) + "(" + (action != nullptr ? *action : "?") + ")");
        return std::make_shared<platform::BridgeObject>(std::string(className), std::move(arguments));
    }
    platform::BridgeValue Call(const platform::BridgeObjectPtr& target, std::string_view method,
        std::vector<platform::BridgeValue> arguments) override
    {
        // Stays empty unless there is exactly one argument of a known kind, so a call without
        // arguments is recorded with bare brackets. An object is named by its class, which is how
        // an intent shows up in startActivity.
        std::string argument;
        if (arguments.size() == 1) {
            if (const auto* object = std::get_if<platform::BridgeObjectPtr>(&arguments[0])) {
                argument = *object ? (*object)->ClassName() : "null";
            } else if (const auto* text = std::get_if<std::string>(&arguments[0])) {
                argument = *text;
            } else if (const auto* flag = std::get_if<bool>(&arguments[0])) {
                argument = *flag ? "true" : "false";
            }
        }
        calls.push_back(target->ClassName() + "." + std::string(method) + "(" + argument + ")");
        if (method == "getSystemService") {
            return std::make_shared<platform::BridgeObject>("wifi manager", std::vector<platform::BridgeValue>{});
        }
        if (method == "isWifiEnabled") {
            return true;
        }
        if (method == "setWifiEnabled") {
            return false;
        }
        return {};
    }
};

class NoInternetTest : public ProgressionTest {
protected:
    void SetUp() override
    {
        // Set before the screens are built, so that calls made while building are recorded too.
        // The Wi-Fi query test compares the full list without clearing it first and would notice
        // such a call.
        platform::OsBridge::SetInstance(bridge);
        BuildScreens();
        panel = Find("PanelNoInternet")->GetComponent<PanelNoInternet>();
    }

    const std::vector<std::string> kWifiSettings{
        "static org.tumbledown.engine.PlayerActivity.currentActivity",
        "new android.content.Intent(android.settings.WIFI_SETTINGS)",
        "activity.startActivity(android.content.Intent)",
    };
    std::shared_ptr<RecordingBridge> bridge = std::make_shared<RecordingBridge>();
    PanelNoInternet* panel = nullptr;
};

// Being offline warns but does not block: the panel appears and the level is spawned all the same.
// Level numbers count from 0 here, so 0 gives Layout1.
TEST_F(NoInternetTest, StartingALevelOfflineShowsThePanelAndStillSpawnsTheLevel)
{
    engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    game->startGame(0);
    EXPECT_TRUE(Visible("PanelNoInternet"));
    EXPECT_EQ(SpawnedLayouts(), std::vector<std::string>{"Layout1"});
}

// Both buttons do the same thing while offline: they open the system's Wi-Fi settings and leave
// the panel up. With a connection of either kind, closing hides the panel and makes no bridge
// call. The record is cleared between steps so that each comparison covers one tap.
TEST_F(NoInternetTest, OfflineCloseOpensTheWifiSettingsAndOnlineCloseHides)
{
    engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    ui->Show(&UIController::panelInternet);
    ASSERT_TRUE(Tap("PanelNoInternet/BtnExit"));
    EXPECT_TRUE(Visible("PanelNoInternet"));
    EXPECT_EQ(bridge->calls, kWifiSettings);

    bridge->calls.clear();
    ASSERT_TRUE(Tap("PanelNoInternet/Btn_Okey"));
    EXPECT_TRUE(Visible("PanelNoInternet"));
    EXPECT_EQ(bridge->calls, kWifiSettings);

    bridge->calls.clear();
    for (const auto reachable : {engine::NetworkReachability::ReachableViaCarrierDataNetwork,
             engine::NetworkReachability::ReachableViaLocalAreaNetwork}) {
        engine::Application::OverrideReachability(reachable);
        ui->Show(&UIController::panelInternet);
        ASSERT_TRUE(Tap("PanelNoInternet/BtnExit"));
        EXPECT_FALSE(Visible("PanelNoInternet"));
    }
    EXPECT_TRUE(bridge->calls.empty());
}

// Each query fetches the activity and the Wi-Fi manager again instead of keeping them, so the same
// two calls appear twice. The results are the bridge's own answers: asking to switch Wi-Fi on
// returns false because this device refuses.
TEST_F(NoInternetTest, TheWifiQueriesGoThroughTheWifiManager)
{
    EXPECT_TRUE(panel->isWifiEnabled());
    EXPECT_FALSE(panel->setWifiEnabled(true));
    const std::vector<std::string> expected{
        "static org.tumbledown.engine.PlayerActivity.currentActivity",
        "activity.getSystemService(wifi)",
        "wifi manager.isWifiEnabled()",
        "static org.tumbledown.engine.PlayerActivity.currentActivity",
        "activity.getSystemService(wifi)",
        "wifi manager.setWifiEnabled(true)",
    };
    EXPECT_EQ(bridge->calls, expected);
}

} // namespace
