#include "app/lib/PageState.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/UiFactory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

using engine::GameObject;

class PageStateTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlayerPrefs::Attach(store.get()); }
    void TearDown() override { engine::PlayerPrefs::Attach(nullptr); }
    static nlohmann::json State() { return nlohmann::json::parse(app::PageStateJson()); }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Engine engine;
};

// The panel the page reports is the one the player sees: an overlay over the panel beneath it,
// a hidden panel (or a panel under a hidden parent) never.
TEST_F(PageStateTest, ReportsTheVisiblePanelOverlaysFirst)
{
    struct Case {
        bool homeShown;
        bool winShown;
        bool canvasShown;
        const char* panel;
    };
    const Case cases[] = {
        {false, false, true, ""},
        {true, false, true, "PaneHome"},
        {true, true, true, "PaneWin"},
        {false, true, true, "PaneWin"},
        {true, true, false, ""},
    };
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* home = GameObject::Create("PaneHome", &canvas->transform());
    GameObject* win = GameObject::Create("PaneWin", &canvas->transform());
    for (const Case& c : cases) {
        home->SetActive(c.homeShown);
        win->SetActive(c.winShown);
        canvas->SetActive(c.canvasShown);
        EXPECT_EQ(State().at("panel"), c.panel)
            << "home " << c.homeShown << ", win " << c.winShown << ", canvas " << c.canvasShown;
    }
    // The services' own screens (on canvases of their own) cover every panel: a press meant for
    // the home screen lands on them.
    canvas->SetActive(true);
    for (const char* service : {"AdOverlay", "ConsentForm"}) {
        GameObject::Create(service);
        EXPECT_EQ(State().at("panel"), service);
    }
}

// The page aims the browser's pointer with it: the centre of the control in fractions of the
// game area from its top left.
TEST_F(PageStateTest, PlacesAControlInTheGameAreaFromItsTopLeft)
{
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    GameObject* home = engine::UiFactory::CreatePanel(canvas, "PaneHome");
    // 270 canvas units right of the centre and 480 below it: three quarters across and down.
    engine::UiFactory::CreateButton(home, "BtnPush", "PUSH", engine::UiLayout::Center({200, 100}, {270, -480}));
    GameObject::Create("NotUi", &home->transform());

    const nlohmann::json push = nlohmann::json::parse(app::PageControlJson("PaneHome/BtnPush"));
    ASSERT_TRUE(push.is_object()) << push;
    EXPECT_NEAR(push.at("x").get<double>(), 0.75, 1e-4);
    EXPECT_NEAR(push.at("y").get<double>(), 0.75, 1e-4);
    EXPECT_EQ(app::PageControlJson("PaneHome/BtnMissing"), "null");
    EXPECT_EQ(app::PageControlJson("PaneHome/NotUi"), "null") << "no rectangle to aim at";
    home->SetActive(false);
    EXPECT_EQ(app::PageControlJson("PaneHome/BtnPush"), "null") << "a hidden control takes no press";
}

TEST_F(PageStateTest, ReportsTheStoredCoinBalance)
{
    EXPECT_EQ(State().at("coins"), 100); // a fresh install's balance
    // Where the game keeps the balance: its key, the "none" child, the app's identifier.
    engine::PlayerPrefs::SetInt("Coin_none_" + engine::Application::Identifier(), 2350);
    EXPECT_EQ(State().at("coins"), 2350);
}

} // namespace
