/*
 * Feeds short scripts to ScenarioDriver against a small scene of fake controls and compares exit
 * codes, output and error text. A script is read line by line; commands act on objects found by
 * path, and time moves when a command such as wait, frames or wait-until runs frames. The
 * fixture's Run starts a new driver for each script but keeps the scene, the store and the static
 * engine state, so a later script in the same test sees what earlier ones did. Layers above the
 * engine add values, listings and commands through ScenarioHooks, which are static and have to be
 * removed between tests.
 */
#include "engine/scenario/ScenarioDriver.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/PointerTarget.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::ScenarioArgs;
using engine::ScenarioDriver;
using engine::ScenarioHooks;
using engine::ScenarioResult;

// A control that records the pointer events it gets and shows a caption and a number.
class FakeButton : public engine::Component, public engine::IPointerTarget, public engine::ITextReadable {
    TD_COMPONENT(FakeButton)
public:
    std::vector<std::string> events;
    // A test clears this to have the driver refuse the control while it is still visible.
    bool interactable = true;
    std::string caption = "Push";
    bool IsInteractable() const override { return interactable; }
    void OnPointerDown(const engine::PointerEvent&) override { events.emplace_back("down"); }
    void OnPointerUp(const engine::PointerEvent&) override { events.emplace_back("up"); }
    void OnPointerClick(const engine::PointerEvent&) override { events.emplace_back("click"); }
    std::string ReadText() const override { return caption; }
};

// Has a value but neither text nor pointer handling, which is what the errors for tapping it and
// printing its text need.
class FakeBar : public engine::Component, public engine::IValueReadable {
    TD_COMPONENT(FakeBar)
public:
    float fill = 0.1f;
    float ReadValue() const override { return fill; }
};

// Records the pause and focus events the app gets.
class FocusProbe : public engine::Component {
    TD_COMPONENT(FocusProbe)
public:
    std::vector<std::string> events;
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "unpause"); }
    void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
};

// Shows its object after a delay, the way a panel appears after an animation.
class ShowLater : public engine::Component {
    TD_COMPONENT(ShowLater)
public:
    engine::Ref<GameObject> target;
    // At 60 frames a second 0.5 s is 30 frames, the count the wait-until test expects.
    void Start() override { Invoke(&ShowLater::Show, 0.5f); }
    void Show() { target->SetActive(true); }
};

// The scene for each test: Canvas holds PaneHome, with a button and a bar, and PaneWin, which is
// inactive and holds a second button. The raw pointers refer to objects of the scene and are not
// freed here.
class ScenarioDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = engine::KeyValueStore::OpenInMemory();
        // PlayerPrefs gets a plain pointer and the fixture stays the owner, which is why TearDown
        // detaches it before store is destroyed.
        engine::PlayerPrefs::Attach(store.get());
        // Hooks are static and would otherwise carry over from a test that installed some.
        ScenarioHooks::UninstallAll();
        GameObject* canvas = GameObject::Create("Canvas");
        GameObject* home = GameObject::Create("PaneHome", &canvas->transform());
        button = GameObject::Create("BtnPush", &home->transform())->AddComponent<FakeButton>();
        bar = GameObject::Create("imgFill", &home->transform())->AddComponent<FakeBar>();
        hidden = GameObject::Create("PaneWin", &canvas->transform());
        hidden->SetActive(false);
        // BtnNext is active itself and hidden only through its parent, the case that the
        // visibility and tree tests rely on.
        GameObject::Create("BtnNext", &hidden->transform())->AddComponent<FakeButton>();
        probe = canvas->AddComponent<FocusProbe>();
    }
    void TearDown() override
    {
        ScenarioHooks::UninstallAll();
        engine::PlayerPrefs::Attach(nullptr);
    }

    /// Runs `script`; returns the exit code.
    int Run(const std::string& script, bool keepGoing = false)
    {
        // Cleared for each script, so out and err hold the text of the last Run alone.
        out.str("");
        err.str("");
        engine::ScenarioOptions options;
        options.keepGoing = keepGoing;
        // Lines logged before this point are not printed, which leaves out the log of scene
        // building and earlier scripts.
        options.logAfter = engine::Debug::LastSequence();
        ScenarioDriver driver(out, err, options);
        std::istringstream input(script);
        const int code = driver.Run(input);
        // Counted per driver, so this is the last script's number and not a running total.
        frames = driver.FramesRun();
        return code;
    }

    testing_support::TestWorld world;
    std::unique_ptr<engine::KeyValueStore> store;
    FakeButton* button = nullptr;
    FakeBar* bar = nullptr;
    GameObject* hidden = nullptr;
    FocusProbe* probe = nullptr;
    std::ostringstream out;
    std::ostringstream err;
    std::uint64_t frames = 0;
};

TEST_F(ScenarioDriverTest, WaitRoundsUpToWholeFramesAndNothingRunsBetweenCommands)
{
    // At 1/60 s a frame, 0.6 s is 36 frames, 0.001 s is rounded up to one and 0 s runs none; with
    // frames 3 that makes 40.
    EXPECT_EQ(Run("print text BtnPush\nwait 0.6\nframes 3\nwait 0.001\nwait 0\n"), 0);
    EXPECT_EQ(frames, 36u + 3u + 1u);
    // The engine's total equals the driver's, so no command ran a frame that was not counted, and
    // print ran none.
    EXPECT_EQ(engine::Time::FrameCount(), frames);
}

TEST_F(ScenarioDriverTest, PrintsEachWhatInItsFormat)
{
    store->SetInt("Mok.player.rank", 25);
    store->SetFloat("ratio", 1e-05f);
    store->SetString("day", "2024-01-02");
    bar->fill = 0.1f;
    // The label repeats the path as the script wrote it, whether long or short. For visible, an
    // object that does not exist gives false and not a failure, and a missing store key prints a
    // marker instead of failing.
    const std::string script = "print text PaneHome/BtnPush\n"
                               "print visible BtnPush\n"
                               "print visible PaneWin/BtnNext\n"
                               "print visible Nowhere\n"
                               "print value imgFill\n"
                               "print store Mok.player.rank\n"
                               "print store ratio\n"
                               "print store day\n"
                               "print store missing\n";
    ASSERT_EQ(Run(script), 0) << err.str();
    EXPECT_EQ(out.str(),
        "text PaneHome/BtnPush = Push\n"
        "visible BtnPush = true\n"
        "visible PaneWin/BtnNext = false\n"
        "visible Nowhere = false\n"
        "value imgFill = 0.1\n"
        "store Mok.player.rank = 25\n"
        "store ratio = 1e-05\n"
        "store day = 2024-01-02\n"
        "store missing = <absent>\n");
}

TEST_F(ScenarioDriverTest, TapPressAndReleaseSendPointerEvents)
{
    // tap sends down, up and click; press and release as two commands give down and up but no
    // click.
    ASSERT_EQ(Run("tap PaneHome/BtnPush\npress BtnPush\nwait 0.5\nrelease BtnPush\n"), 0) << err.str();
    EXPECT_EQ(button->events, (std::vector<std::string>{"down", "up", "click", "down", "up"}));
}

TEST_F(ScenarioDriverTest, CommandsThatCannotRunFailWithTheirLine)
{
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"tap PaneWin/BtnNext", "FAIL line 1: PaneWin/BtnNext is hidden"},
        {"\n# tap it\ntap Missing", "FAIL line 3: no object at Missing"},
        {"tap imgFill", "FAIL line 1: imgFill is not a control (nothing on it takes the pointer)"},
        {"dance", "FAIL line 1: unknown command: dance"},
        {"wait soon", "FAIL line 1: usage: wait SECONDS (a number, 0 or more)"},
        {"wait -1", "FAIL line 1: usage: wait SECONDS (a number, 0 or more)"},
        {"wait nan", "FAIL line 1: usage: wait SECONDS (a number, 0 or more)"},
        {"wait -inf", "FAIL line 1: usage: wait SECONDS (a number, 0 or more)"},
        {"wait inf", "FAIL line 1: usage: wait SECONDS (a number, 0 or more)"},
        {"wait 1e400", "FAIL line 1: usage: wait SECONDS (a number, 0 or more)"},
        {"\nwait 1000000.5", "FAIL line 2: wait 1000000.5 s is longer than the longest wait, 1000000 s"},
        {"wait 1e300", "FAIL line 1: wait 1e300 s is longer than the longest wait, 1000000 s"},
        {"wait-until visible PaneWin timeout -1", "FAIL line 1: timeout must be a number of seconds, 0 or more"},
        {"wait-until visible PaneWin timeout nan", "FAIL line 1: timeout must be a number of seconds, 0 or more"},
        {"wait-until visible PaneWin timeout inf", "FAIL line 1: timeout must be a number of seconds, 0 or more"},
        {"wait-until visible PaneWin timeout 1e19",
            "FAIL line 1: timeout 1e19 s is longer than the longest wait, 1000000 s"},
        {"wait-until text BtnPush = Pull timeout nan", "FAIL line 1: timeout must be a number of seconds, 0 or more"},
        {"wait-until text BtnPush = Pull timeout 2e6",
            "FAIL line 1: timeout 2e6 s is longer than the longest wait, 1000000 s"},
        {"frames 1.5", "FAIL line 1: usage: frames COUNT (a whole number, 0 or more)"},
        {"key NoSuchKey", "FAIL line 1: unknown key: NoSuchKey"},
        {"set network maybe", "FAIL line 1: usage: set network online|offline"},
        {"set volume 3", "FAIL line 1: unknown setting: volume"},
        {"print text \"BtnPush", "FAIL line 1: unterminated quote"},
        {"print text imgFill", "FAIL line 1: imgFill shows no text"},
        {"print value BtnPush", "FAIL line 1: BtnPush shows no value"},
        {"print colour BtnPush", "FAIL line 1: unknown WHAT: colour"},
        {"expect text BtnPush = Pull", "FAIL line 1: expected text BtnPush = Pull, got Push"},
        {"expect visible PaneWin", "FAIL line 1: expected PaneWin to be visible; it is hidden"},
        {"expect visible Nowhere", "FAIL line 1: expected Nowhere to be visible; it is not found"},
        {"expect hidden BtnPush", "FAIL line 1: expected BtnPush to be hidden; it is visible"},
        {"expect log = x", "FAIL line 1: log is a listing: print it, it cannot be compared"},
        {"wait 1 = 2", "FAIL line 1: '=' is only allowed in expect and wait-until"},
        {"wait-until visible PaneWin timeout 0.1",
            "FAIL line 1: wait-until timed out after 0.1 s: visible PaneWin (last hidden)"},
        {"wait-until text BtnPush = Pull timeout 0.05",
            "FAIL line 1: wait-until timed out after 0.05 s: text BtnPush = Pull (last Push)"},
    };
    for (const auto& c : cases) {
        // All rows share one scene, so a new row must not leave it changed for those after it.
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_EQ(err.str(), std::string(c.failure) + "\n") << c.script;
    }
}

TEST_F(ScenarioDriverTest, FailureStopsTheScriptUnlessKeepGoing)
{
    const std::string script = "expect text BtnPush = Pull\nprint text BtnPush\ntap Missing\nprint visible BtnPush\n";
    EXPECT_EQ(Run(script), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "FAIL line 1: expected text BtnPush = Pull, got Push\n");

    EXPECT_EQ(Run(script, true), 1);
    EXPECT_EQ(out.str(), "text BtnPush = Push\nvisible BtnPush = true\n");
    EXPECT_EQ(err.str(), "FAIL line 1: expected text BtnPush = Pull, got Push\nFAIL line 3: no object at Missing\n");
}

TEST_F(ScenarioDriverTest, ExpectationsThatHold)
{
    // 30 is printed without decimals, yet the script expects 30.0: numbers are compared by value
    // and not as text.
    bar->fill = 30.0f;
    // A missing object counts as hidden, so expect hidden Nowhere holds, and an absent store key
    // can be compared by its printed marker.
    const std::string script = "expect text PaneHome/BtnPush = Push\n"
                               "expect visible BtnPush\n"
                               "expect hidden PaneWin/BtnNext\n"
                               "expect hidden Nowhere\n"
                               "expect visible BtnPush = true\n"
                               "expect value imgFill = 30.0\n"
                               "expect store missing = <absent>\n";
    EXPECT_EQ(Run(script), 0) << err.str();
}

TEST_F(ScenarioDriverTest, WaitUntilAdvancesFrameByFrame)
{
    GameObject::Create("Timer")->AddComponent<ShowLater>()->target = hidden;
    // The tap runs no frame of its own, so the count below is that of the wait alone.
    ASSERT_EQ(Run("wait-until visible PaneWin/BtnNext timeout 2\ntap PaneWin/BtnNext\n"), 0) << err.str();
    // Shown by the delayed call of the frame that reaches 0.5 s; the condition is checked after each frame.
    EXPECT_EQ(frames, 30u);
    EXPECT_EQ(Run("wait-until visible BtnPush\n"), 0);
    EXPECT_EQ(frames, 0u) << "a condition that already holds waits no frame";
    // The condition already holds, so the long timeout costs no time; what is tested is that the
    // limit itself is accepted.
    EXPECT_EQ(Run("wait-until visible BtnPush timeout 1000000\n"), 0)
        << "the longest timeout is allowed: " << err.str();

    // What can never be read fails at once instead of after the timeout.
    for (const char* script :
        {"wait-until colour BtnPush = red\n", "wait-until pref Coin = 1\n", "wait-until text = 1\n"}) {
        EXPECT_EQ(Run(script), 1) << script;
        EXPECT_EQ(frames, 0u) << script;
    }
    // err holds the message of the last script in the loop, which has no path between text and the
    // equals sign.
    EXPECT_EQ(err.str(), "FAIL line 1: usage: text PATH\n");
    // An object that is not there yet is waited for.
    EXPECT_EQ(Run("wait-until text Later = Push timeout 0.1\n"), 1);
    // 0.1 s is 6 frames at 1/60 s, and all of them run before the wait gives up.
    EXPECT_EQ(frames, 6u);
    EXPECT_EQ(err.str(), "FAIL line 1: wait-until timed out after 0.1 s: text Later = Push (no object at Later)\n");
}

TEST_F(ScenarioDriverTest, NetworkKeysAndBackground)
{
    ASSERT_EQ(Run("set network offline\n"), 0);
    EXPECT_EQ(engine::Application::InternetReachability(), engine::NetworkReachability::NotReachable);
    ASSERT_EQ(Run("set network online\n"), 0);
    // Online may be any of the connected kinds, so the test only rules out NotReachable.
    EXPECT_NE(engine::Application::InternetReachability(), engine::NetworkReachability::NotReachable);

    // The key stays down for one frame: GetKeyDown holds after frames 1, and the next frame finds
    // it up with no release command in the script.
    ASSERT_EQ(Run("key T\nframes 1\n"), 0);
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::T));
    world.Frames(1);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::T));

    world.Frames(1); // the probe starts
    ASSERT_EQ(Run("pause\n"), 0);
    EXPECT_FALSE(engine::Application::IsFocused());
    ASSERT_EQ(Run("resume\n"), 0);
    EXPECT_TRUE(engine::Application::IsFocused());
    // Losing focus comes before the pause, and getting it back comes after the resume.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"blur", "pause", "unpause", "focus"}));
}

TEST_F(ScenarioDriverTest, PrintLogShowsOnlyNewLines)
{
    engine::Debug::Log("before the script");
    engine::Debug::LogWarning("careful");
    engine::Debug::LogError("broken");
    const std::string script = "print log\nprint log\n";
    out.str("");
    engine::ScenarioOptions options;
    // Three lines were logged, so the last number minus 2 belongs to the first of them, and
    // printing starts after it. The driver is built by hand because Run would set the mark behind
    // all three.
    options.logAfter = engine::Debug::LastSequence() - 2;
    ScenarioDriver driver(out, err, options);
    std::istringstream input(script);
    ASSERT_EQ(driver.Run(input), 0);
    // The second print log adds nothing: lines already shown are not repeated.
    EXPECT_EQ(out.str(), "log WARN careful\nlog ERROR broken\n");
}

TEST_F(ScenarioDriverTest, PrintTreeMarksInactiveObjects)
{
    ASSERT_EQ(Run("print tree PaneWin\nprint tree Canvas\n"), 0) << err.str();
    // Each level is indented by two spaces and component types stand in brackets. The inactive
    // mark goes by the object's own switch, so BtnNext has none although its parent hides it. The
    // named object becomes the root of the listing and is found even when inactive.
    EXPECT_EQ(out.str(),
        "PaneWin (inactive)\n"
        "  BtnNext [FakeButton]\n"
        "Canvas [FocusProbe]\n"
        "  PaneHome\n"
        "    BtnPush [FakeButton]\n"
        "    imgFill [FakeBar]\n"
        "  PaneWin (inactive)\n"
        "    BtnNext [FakeButton]\n");
}

TEST_F(ScenarioDriverTest, InteractableAndInactiveControlsCannotBeTouched)
{
    button->interactable = false;
    EXPECT_EQ(Run("press BtnPush\n"), 1);
    EXPECT_EQ(err.str(), "FAIL line 1: BtnPush is not interactable\n");
    button->interactable = true;
    // Switches off PaneHome and not the button, so a control hidden through its parent is refused
    // as well.
    button->gameObject().transform().Parent()->gameObject().SetActive(false);
    EXPECT_EQ(Run("release PaneHome/BtnPush\n"), 1);
    EXPECT_EQ(err.str(), "FAIL line 1: PaneHome/BtnPush is hidden\n");
    // Neither refused command sent a pointer event.
    EXPECT_TRUE(button->events.empty());
}

TEST_F(ScenarioDriverTest, LayersAboveAddWhatsAndCommandsThroughHooks)
{
    // The driver knows these names but needs a hook to serve them, so the message differs from the
    // one for an unknown command, WHAT or setting.
    const struct {
        const char* script;
        const char* failure;
    } pending[] = {
        {"print pref Coin", "FAIL line 1: not available yet: pref"},
        {"expect pref Coin = 100", "FAIL line 1: not available yet: pref"},
        {"print events", "FAIL line 1: not available yet: events"},
        {"print attribution", "FAIL line 1: not available yet: attribution"},
        {"print notifications", "FAIL line 1: not available yet: notifications"},
        {"set ads-fill off", "FAIL line 1: not available yet: set ads-fill"},
        {"set remote inter_capping 30", "FAIL line 1: not available yet: set remote"},
        {"ad finish", "FAIL line 1: not available yet: ad"},
        {"screenshot shot.png", "FAIL line 1: not available yet: screenshot"},
    };
    for (const auto& c : pending) {
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_EQ(err.str(), std::string(c.failure) + "\n") << c.script;
    }

    // Two hooks below hold this local by reference and stay installed until TearDown; no script
    // may run after the test body ends.
    std::vector<ScenarioArgs> calls;
    // A value hook gets the words after its name and returns just the value; the driver adds the
    // label, giving pref Coin = 100.
    ScenarioHooks::InstallValue("pref", [](const ScenarioArgs& args) {
        return args.size() == 1 && args[0] == "Coin" ? ScenarioResult::Of("100")
                                                     : ScenarioResult::Failed("no such pref");
    });
    // The lines of a listing are printed as returned, without a label, and cannot be used with
    // expect.
    ScenarioHooks::InstallListing("events", [](const ScenarioArgs&) {
        return ScenarioResult::Listing({"event level_start", "event ads_reward_show_Reward_Free_Coin_Shop"});
    });
    // A hook name may have two words; the arguments start after both, so this one gets
    // inter_capping and 30 s, the quotes keeping the latter a single argument.
    ScenarioHooks::InstallCommand("set remote", [&calls](const ScenarioArgs& args) {
        calls.push_back(args);
        return ScenarioResult::Done();
    });
    ScenarioHooks::InstallCommand("ad", [&calls](const ScenarioArgs& args) {
        calls.push_back(args);
        return args == ScenarioArgs{"finish"} ? ScenarioResult::Done()
                                              : ScenarioResult::Failed("usage: ad finish|close");
    });
    const std::string script = "print pref Coin\n"
                               "expect pref Coin = 100\n"
                               "wait-until pref Coin = 100 timeout 1\n"
                               "print events\n"
                               "set remote inter_capping \"30 s\"\n"
                               "ad finish\n";
    ASSERT_EQ(Run(script), 0) << err.str();
    EXPECT_EQ(out.str(), "pref Coin = 100\nevent level_start\nevent ads_reward_show_Reward_Free_Coin_Shop\n");
    EXPECT_EQ(calls, (std::vector<ScenarioArgs>{{"inter_capping", "30 s"}, {"finish"}}));

    EXPECT_EQ(Run("expect pref Gold = 1\n"), 1);
    // The hook's own failure text becomes the message after the line number.
    EXPECT_EQ(err.str(), "FAIL line 1: no such pref\n");
    EXPECT_EQ(Run("ad dance\n"), 1);
    EXPECT_EQ(err.str(), "FAIL line 1: usage: ad finish|close\n");
    EXPECT_EQ(Run("expect events = x\n"), 1);
    EXPECT_EQ(err.str(), "FAIL line 1: events is a listing: print it, it cannot be compared\n");
}

TEST_F(ScenarioDriverTest, QuitEndsTheScript)
{
    engine::Application::Quit();
    EXPECT_EQ(Run("# nothing yet\nwait 1\nprint visible BtnPush\n", true), 1);
    EXPECT_EQ(err.str(), "FAIL line 2: the app has quit\n");
    EXPECT_EQ(frames, 0u);
}

TEST(ScenarioNumbers, PrintAsCppStreamsThem)
{
    // Six significant digits, the stream default: 0.1f is slightly more than 0.1 and still prints
    // as 0.1, while 1234567 needs seven digits and is rounded to 1.23457e+06.
    EXPECT_EQ(engine::FormatScenarioNumber(0.1f), "0.1");
    EXPECT_EQ(engine::FormatScenarioNumber(30), "30");
    EXPECT_EQ(engine::FormatScenarioNumber(1e-05f), "1e-05");
    EXPECT_EQ(engine::FormatScenarioNumber(0.8f), "0.8");
    EXPECT_EQ(engine::FormatScenarioNumber(1234567.0), "1.23457e+06");
}

} // namespace
