#include "engine/scenario/ScenarioPath.h"

#include "engine/core/Engine.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using engine::GameObject;
using engine::ScenarioPath;

// Survivor
//   Label            (made before the scene's objects)
// Canvas
//   PaneHome (inactive)
//     Group
//       txtCoin[0]
//       BtnPush
//   PanelShopMap
//     txtCoin[1]
//     Label
//   Group
//     BtnPush        (a second button of that name, outside the home panel)
class ScenarioPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject* survivor = Make("Survivor", nullptr);
        Make("Label", survivor);
        engine::Engine::Current().DontDestroyOnLoad(survivor);
        GameObject* canvas = Make("Canvas", nullptr);
        GameObject* home = Make("PaneHome", canvas);
        GameObject* group = Make("Group", home);
        Make("txtCoin[0]", group);
        objects["home/BtnPush"] = Make("BtnPush", group);
        GameObject* shop = Make("PanelShopMap", canvas);
        Make("txtCoin[1]", shop);
        objects["shop/Label"] = Make("Label", shop);
        GameObject* otherGroup = Make("Group", canvas);
        objects["other/BtnPush"] = Make("BtnPush", otherGroup);
        home->SetActive(false);
    }

    GameObject* Make(const char* name, GameObject* parent)
    {
        GameObject* object = GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
        objects.emplace(name, object);
        return object;
    }

    testing_support::TestWorld world;
    std::map<std::string, GameObject*> objects;
};

TEST_F(ScenarioPathTest, FindsByNamesAndDescendants)
{
    const struct {
        const char* path;
        const char* expected; ///< key in `objects`, or nullptr for not found
    } cases[] = {
        {"Canvas", "Canvas"},
        {"PaneHome", "PaneHome"}, // inactive objects match
        {"txtCoin[0]", "txtCoin[0]"}, // any depth
        {"PaneHome/txtCoin[0]", "txtCoin[0]"}, // a descendant at any depth
        {"Canvas/PaneHome/Group/txtCoin[0]", "txtCoin[0]"},
        {"BtnPush", "home/BtnPush"}, // depth first: the home panel's comes first
        {"PaneHome/BtnPush", "home/BtnPush"},
        {"Canvas/Group/BtnPush", "home/BtnPush"}, // Canvas/PaneHome/Group is a Group under Canvas too
        {"PanelShopMap/Label", "shop/Label"},
        {"Label", "Label"}, // the survivor was made first
        {"Survivor/Label", "Label"},
        {"Canvas/Label", "shop/Label"},
        {"Canvas/Survivor", nullptr},
        {"PanelShopMap/BtnPush", nullptr},
        {"PaneHome/PaneHome", nullptr}, // a name never matches the object itself again
        {"Nothing", nullptr},
        {"", nullptr},
        {"Canvas/", nullptr},
        {"/Canvas", nullptr},
        {"Canvas//Group", nullptr},
    };
    for (const auto& c : cases) {
        GameObject* found = ScenarioPath::Find(c.path);
        GameObject* expected = c.expected != nullptr ? objects.at(c.expected) : nullptr;
        EXPECT_EQ(found, expected) << "path \"" << c.path << "\" found " << (found ? found->Name() : "nothing");
    }
}

TEST_F(ScenarioPathTest, LaterMatchIsTriedWhenTheFirstLacksTheRest)
{
    // The first Group (inside PaneHome) has no Extra; the second one does.
    GameObject* extra = GameObject::Create("Extra", &objects.at("other/BtnPush")->transform());
    EXPECT_EQ(ScenarioPath::Find("Group/Extra"), extra);
    EXPECT_EQ(ScenarioPath::Find("Group/BtnPush/Extra"), extra);
}

TEST_F(ScenarioPathTest, SearchOrderIsCreationOrderNotSiblingOrder)
{
    // Moving a later sibling in front does not change which one a path finds.
    objects.at("other/BtnPush")->transform().Parent()->SetAsFirstSibling();
    EXPECT_EQ(ScenarioPath::Find("BtnPush"), objects.at("home/BtnPush"));
    const auto order = ScenarioPath::SearchOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front()->Name(), "Survivor");
}

// Lookups share an index of the tree; every kind of change to the tree shows in the next lookup,
// even when the path was looked up (and the index made) just before.
TEST_F(ScenarioPathTest, LookupsFollowEveryChangeOfTheTree)
{
    using Objects = std::map<std::string, GameObject*>;
    const struct {
        const char* what;
        const char* path;
        std::function<GameObject*(Objects&)> change; ///< returns what the path finds after it
    } cases[] = {
        {"an object made", "PanelShopMap/Extra",
            [](Objects& o) { return GameObject::Create("Extra", &o.at("PanelShopMap")->transform()); }},
        {"an object renamed", "PanelShopMap/Renamed",
            [](Objects& o) {
                o.at("shop/Label")->SetName("Renamed");
                return o.at("shop/Label");
            }},
        {"the first match renamed away", "BtnPush",
            [](Objects& o) {
                o.at("home/BtnPush")->SetName("Other");
                return o.at("other/BtnPush");
            }},
        {"an object moved under another parent", "PanelShopMap/BtnPush",
            [](Objects& o) {
                o.at("other/BtnPush")->transform().SetParent(&o.at("PanelShopMap")->transform());
                return o.at("other/BtnPush");
            }},
        {"an object moved to the scene root", "Canvas/Label",
            [](Objects& o) {
                o.at("shop/Label")->transform().SetParent(nullptr);
                return nullptr;
            }},
        {"an object destroyed", "Canvas/Label",
            [](Objects& o) {
                engine::Engine::Current().Destroy(o.at("shop/Label"));
                engine::Engine::Current().Frame(1.0 / 60.0);
                return nullptr;
            }},
    };
    for (const auto& c : cases) {
        // Each case in an engine of its own, made current over the fixture's: the index must not
        // keep another engine's objects either.
        testing_support::TestWorld caseWorld;
        objects.clear();
        SetUp();
        (void)ScenarioPath::Find(c.path); // the index is made before the change
        GameObject* expected = c.change(objects);
        GameObject* found = ScenarioPath::Find(c.path);
        EXPECT_EQ(found, expected) << c.what << ": \"" << c.path << "\" found " << (found ? found->Name() : "nothing");
    }
}

} // namespace
