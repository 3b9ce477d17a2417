#include "engine/scenario/ScenarioPath.h"

#include "engine/core/Engine.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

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

/// What a path finds, worked out from the search order alone: the first object named as the
/// path's last name whose ancestors carry the path's other names, in order, outwards.
GameObject* FindBySearchingEverything(const std::vector<std::string>& names)
{
    for (GameObject* object : ScenarioPath::SearchOrder()) {
        if (object->Name() != names.back()) {
            continue;
        }
        auto name = names.rbegin() + 1;
        for (const GameObject* up = object->ParentObject(); up != nullptr && name != names.rend();
             up = up->ParentObject()) {
            if (up->Name() == *name) {
                ++name;
            }
        }
        if (name == names.rend()) {
            return object;
        }
    }
    return nullptr;
}

// The kept answers of polled paths against a search of everything, after each of many random
// changes: objects made, destroyed, renamed, moved, reordered, kept over scene loads, hidden.
TEST(ScenarioPathKeptAnswers, MatchASearchOfEverythingThroughRandomChanges)
{
    testing_support::TestWorld world;
    const std::vector<std::string> names = {"A", "B", "C", "Text", "Btn"};
    const std::vector<std::vector<std::string>> paths = {{"A"}, {"Text"}, {"Missing"}, {"A", "B"}, {"B", "A"},
        {"A", "Text"}, {"C", "B", "Text"}, {"Btn", "Btn"}, {"A", "Missing"}, {"C", "A", "A"}};
    std::mt19937 random(7);
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::vector<engine::Ref<GameObject>> live;
    auto anyLive = [&]() -> GameObject* {
        std::erase_if(live, [](const engine::Ref<GameObject>& object) { return !object; });
        return live.empty() ? nullptr : live[pick(live.size())].Get();
    };
    for (int step = 0; step < 600; ++step) {
        GameObject* object = anyLive();
        std::string change;
        switch (object == nullptr ? 0 : pick(8)) {
        case 0:
        case 1: {
            GameObject* parent = pick(4) == 0 ? nullptr : object;
            change = "made under " + (parent != nullptr ? parent->Name() : std::string("the root"));
            live.emplace_back(GameObject::Create(names[pick(names.size())], parent ? &parent->transform() : nullptr));
            break;
        }
        case 2:
            change = "destroyed " + object->Name();
            engine::Engine::Current().Destroy(object);
            world.Frames(1);
            break;
        case 3:
            change = "renamed " + object->Name();
            object->SetName(names[pick(names.size())]);
            break;
        case 4: {
            GameObject* parent = pick(4) == 0 ? nullptr : anyLive();
            change = "moved " + object->Name();
            object->transform().SetParent(parent != nullptr ? &parent->transform() : nullptr);
            break;
        }
        case 5:
            change = "reordered " + object->Name();
            object->transform().SetSiblingIndex(0);
            break;
        case 6:
            change = "kept over scene loads " + object->Name();
            engine::Engine::Current().DontDestroyOnLoad(object);
            break;
        default:
            change = "hidden or shown " + object->Name();
            object->SetActive(!object->ActiveSelf());
            break;
        }
        for (const std::vector<std::string>& path : paths) {
            std::string joined;
            for (const std::string& name : path) {
                joined += (joined.empty() ? "" : "/") + name;
            }
            GameObject* expected = FindBySearchingEverything(path);
            ASSERT_EQ(ScenarioPath::Find(joined), expected)
                << "step " << step << ", " << change << ": \"" << joined << "\" should find "
                << (expected ? expected->Name() : "nothing");
        }
    }
}

} // namespace
