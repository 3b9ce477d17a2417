#include "game/screens/KeyRouter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::GameObject;

/// The top panel as a search by name finds it: the first of the key table's panels (the win
/// screen over the home screen) whose first active object of that name is not being destroyed.
GameObject* TopByFind()
{
    for (const char* name : {"PaneWin", "PaneHome"}) {
        if (GameObject* panel = GameObject::Find(name); panel != nullptr && !panel->IsDestroying()) {
            return panel;
        }
    }
    return nullptr;
}

// The router keeps the panels it looks for between frames; it must still find what a search of
// the whole tree would, as panels open and close, are made, renamed, moved or destroyed.
TEST(KeyRouterTopPanel, FollowsPanelsAsTheyOpenCloseAndChange)
{
    testing_support::TestWorld world;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* home = GameObject::Create("PaneHome");
    home->transform().SetParent(&canvas->transform());
    GameObject* win = GameObject::Create("PaneWin");
    win->transform().SetParent(&canvas->transform());
    win->SetActive(false);
    KeyRouter* router = GameObject::Create("Keys")->AddComponent<KeyRouter>();
    GameObject* later = nullptr;

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the home screen alone", [] {}},
        {"the win screen opens over it", [&] { win->SetActive(true); }},
        {"the win screen closes", [&] { win->SetActive(false); }},
        {"its canvas hides", [&] { canvas->SetActive(false); }},
        {"its canvas shows again", [&] { canvas->SetActive(true); }},
        {"an object of another name comes", [&] { later = GameObject::Create("Coin", &canvas->transform()); }},
        {"and goes",
            [&] {
                engine::Destroy(later);
                world.Frames(1);
            }},
        {"a second win screen is made, shown", [&] { later = GameObject::Create("PaneWin"); }},
        {"the first one opens too, ahead of it in the tree", [&] { win->SetActive(true); }},
        {"the first one is renamed", [&] { win->SetName("OldWin"); }},
        {"the second one is destroyed", [&] { engine::Destroy(later); }},
        {"a frame later it is gone", [&] { world.Frames(1); }},
        {"the home screen moves under the renamed one", [&] { home->transform().SetParent(&win->transform()); }},
        {"which closes", [&] { win->SetActive(false); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        GameObject* expected = TopByFind();
        GameObject* top = router->TopPanel();
        EXPECT_EQ(top, expected) << (top != nullptr ? top->Name() : std::string("none"));
    }
}

} // namespace
