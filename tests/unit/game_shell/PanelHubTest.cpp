/*
 * Checks how the UI hub shows and hides its panels, and how it reports a panel it does not have.
 * MakePanel puts a probe on each panel, and the probes write into one shared list, so a test can
 * compare the order of the switches as well as their effect. Missing panels are judged by a false
 * result or by the text left in the engine log.
 */
#include "game/shell/PanelSwitch.h"
#include "game/shell/UIController.h"

#include "engine/log/Log.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Records when its panel is shown and hidden.
class PanelProbe : public engine::Component {
    TD_COMPONENT(PanelProbe)
public:
    explicit PanelProbe(std::vector<std::string>* sink)
        : events(sink)
    {
    }
    std::vector<std::string>* events;
    void OnEnable() override { events->push_back(gameObject().Name() + " shown"); }
    void OnDisable() override { events->push_back(gameObject().Name() + " hidden"); }
};

class PanelHubTest : public ::testing::Test {
protected:
    // The cached hub is static, so it is cleared here; otherwise the accessor could hand one test
    // the hub of another.
    void SetUp() override { SingletonMonoBehavior<UIController>::instance = nullptr; }

    GameObject* MakePanel(const char* name, bool active)
    {
        GameObject* panel = GameObject::Create(name);
        // The state is set before the probe is added, so the probe on an inactive panel records
        // nothing until the panel is first shown.
        panel->SetActive(active);
        panel->AddComponent<PanelProbe>(&events);
        return panel;
    }

    std::vector<std::string> events; // outlives the world, whose teardown hides the panels
    testing_support::TestWorld world;
};

TEST_F(PanelHubTest, ShowingAndHidingRunTheirSteps)
{
    UIController* hub = GameObject::Create("UIController")->AddComponent<UIController>();
    hub->panelHome = MakePanel("PaneHome", true);
    hub->panelShopCoin = MakePanel("PanelShopCoin", false);
    // Drops what building the panels recorded; only the two switches below may appear in the list.
    events.clear();

    EXPECT_TRUE(hub->Hide(&UIController::panelHome));
    EXPECT_TRUE(hub->Show(&UIController::panelShopCoin));
    EXPECT_EQ(events, (std::vector<std::string>{"PaneHome hidden", "PanelShopCoin shown"}));
    EXPECT_TRUE(hub->panelShopCoin->ActiveSelf());
}

TEST_F(PanelHubTest, PanelOfAnEmptyHubIsAnErrorLineNotACrash)
{
    // No hub in the scene: the accessor makes an empty one, whose panels are none.
    UIController* hub = SingletonMonoBehavior<UIController>::Instance();
    // Marks the place in the log, so the count of two below covers just these two failed calls.
    const std::uint64_t before = engine::Debug::LastSequence();
    EXPECT_FALSE(hub->Show(&UIController::panelShopCoin));
    EXPECT_FALSE(ShowPanel(hub->panelWin, "panelWin"));
    const auto lines = engine::Debug::EntriesSince(before);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].text, "panel panelShopCoin is not wired");
    EXPECT_EQ(lines[1].text, "panel panelWin is not wired");
}

TEST_F(PanelHubTest, DestroyedPanelCountsAsNotWired)
{
    UIController* hub = GameObject::Create("UIController")->AddComponent<UIController>();
    hub->panelSetting = MakePanel("PanelSetting", false);
    engine::Destroy(hub->panelSetting);
    // Destroy takes effect as a frame runs, so the hub is asked only after one has passed.
    world.Frames(1);
    EXPECT_FALSE(hub->Show(&UIController::panelSetting));
    EXPECT_TRUE(engine::Debug::Contains("panel panelSetting is not wired"));
}

TEST_F(PanelHubTest, BtnOnAndBtnOffSwitchEveryObjectInOrder)
{
    UIController* hub = GameObject::Create("UIController")->AddComponent<UIController>();
    // The empty slot sits in the middle on purpose: index 1 is logged, and the loop must still go
    // on to reach b.
    hub->obj = {MakePanel("a", false), nullptr, MakePanel("b", false)};
    events.clear();
    hub->BtnOn();
    EXPECT_EQ(events, (std::vector<std::string>{"a shown", "b shown"}));
    EXPECT_TRUE(engine::Debug::Contains("panel obj[1] is not wired"));
    events.clear();
    hub->BtnOff();
    EXPECT_EQ(events, (std::vector<std::string>{"a hidden", "b hidden"}));
}

} // namespace
