// The coin pop-ups are used again rather than built for every impact; what is drawn must not
// change by a frame. Each test records, at every drawn frame, which pop-ups are up, and sets
// them against a twin object that goes the way a pop-up went before it was kept for later: by
// engine::Destroy at the same moment.
#include "PlayFixture.h"

#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/scenario/ScenarioPath.h"
#include "game/play/CoinFly.h"
#include "game/play/CoinPopups.h"
#include "game/shell/GameData.h"

#include <map>
#include <set>

namespace {

/// At every drawn frame, the frames each pop-up (by its label text) and each twin (by name) has
/// been up, and every pop-up object seen.
class ShownFrames final : public engine::EngineSystem {
public:
    engine::SystemOrder Order() const override { return engine::SystemOrder::Render; }
    void Render() override
    {
        for (engine::GameObject* root : engine::Engine::Current().Roots()) {
            Visit(*root);
        }
    }

    std::map<std::string, int> popups; ///< label text: frames drawn
    std::map<std::string, int> twins; ///< twin name: frames drawn
    std::set<const engine::GameObject*> objects; ///< every pop-up object drawn

private:
    void Visit(engine::GameObject& node)
    {
        if (!node.ActiveInHierarchy()) {
            return;
        }
        if (node.Name() == "Coin") {
            const auto* label = node.GetComponent<CoinFly>();
            ++popups[label != nullptr && label->txt ? label->txt->text : "?"];
            objects.insert(&node);
        } else if (node.Name().rfind("Twin", 0) == 0) {
            ++twins[node.Name()];
        }
        for (const auto& child : node.Children()) {
            Visit(*child);
        }
    }
};

class CoinPopupLifeTest : public PlayTest {
public:
    CoinPopupLifeTest() { shown = world.Engine().AddSystem(std::make_unique<ShownFrames>()); }

    /// The frames each pop-up was drawn, keyed as its twin ("+7" is "Twin7").
    std::map<std::string, int> PopupsAsTwins() const
    {
        std::map<std::string, int> keyed;
        for (const auto& [text, frames] : shown->popups) {
            keyed["Twin" + text.substr(1)] = frames;
        }
        return keyed;
    }

    ShownFrames* shown = nullptr;
};

// Impacts spaced so that pop-ups overlap, follow each other on the same frame a pop-up goes,
// and come after a pause: every pop-up is drawn on exactly the frames its twin is.
TEST_F(CoinPopupLifeTest, APopupUsedAgainIsDrawnOnTheFramesAFreshOneWas)
{
    GameManager& manager = CreateGameManager();
    manager.coinTemplate = engine::AssetDatabase::Instance().Load<engine::Template>("play/coin");
    world.Frames(1);

    // Frames before each impact; 30 frames is the 0.5 s lifetime, so the fourth comes in the
    // frame the first goes. More than the pop-ups built ahead, so new ones are built too.
    const int gaps[] = {0, 1, 7, 22, 0, 3, 40, 29, 30, 31, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 60, 2};
    int coins = 1;
    for (const int gap : gaps) {
        world.Frames(gap);
        // From inside a frame, as a contact delivers it: the first fixed step of the next one.
        manager.Spawn_Coin({static_cast<float>(coins), 0.0f}, coins);
        engine::GameObject* twin = engine::GameObject::Create("Twin" + std::to_string(coins));
        engine::Destroy(twin, GameManager::kCoinLifetime);
        ++coins;
    }
    world.Step(2.0);

    ASSERT_EQ(shown->twins.size(), std::size(gaps));
    EXPECT_EQ(PopupsAsTwins(), shown->twins);
    EXPECT_LT(shown->objects.size(), std::size(gaps)) << "pop-ups were used again";
    EXPECT_EQ(engine::ScenarioPath::Find("Coin"), nullptr) << "parked pop-ups are out of every lookup";
    EXPECT_EQ(engine::ScenarioPath::Find("GameManager/Label"), nullptr);
    EXPECT_EQ(manager.transform().ChildCount(), 0);
}

// A pop-up used again starts as a fresh one: the template's pose (the rise starts from the
// bottom, unscaled), where the impact was, and its own coins.
TEST_F(CoinPopupLifeTest, APopupUsedAgainStartsFromTheTemplatesPose)
{
    GameManager& manager = CreateGameManager();
    manager.coinTemplate = engine::AssetDatabase::Instance().Load<engine::Template>("play/coin");
    world.Frames(1);
    manager.Spawn_Coin({1.0f, 2.0f}, 3);
    engine::Transform* first = manager.transform().Find("Coin");
    ASSERT_NE(first, nullptr);
    const engine::Vector2 freshLabel = first->Find("Label")->LocalPosition();
    world.Frames(1);
    const engine::Vector2 startOfRise = first->Find("Label")->LocalPosition();
    world.Step(1.0); // the rise ran to its end and the pop-up went

    for (int i = 0; i < 20; ++i) {
        manager.Spawn_Coin({5.0f, 6.0f}, 9);
    }
    std::set<engine::Transform*> coins;
    for (const auto& child : manager.gameObject().Children()) {
        coins.insert(&child->transform());
        ASSERT_EQ(child->transform().Find("Label")->LocalPosition(), freshLabel);
        EXPECT_EQ(child->transform().Position(), (engine::Vector2{5.0f, 6.0f}));
        EXPECT_EQ(child->GetComponent<CoinFly>()->txt->text, "+9");
    }
    EXPECT_TRUE(coins.count(first) == 1) << "the first one is back";
    world.Frames(1);
    EXPECT_EQ(first->Find("Label")->LocalPosition(), startOfRise) << "and rises again from the start";
}

/// The pop-up rule as it was before pop-ups were kept: destroyed in LateUpdate once a second
/// has passed since the last impact it showed (here: the only one).
class TwinOfMergedPopup final : public engine::Component {
    TD_COMPONENT(TwinOfMergedPopup)
public:
    void LateUpdate() override
    {
        if (engine::Time::GameTime() - since >= CoinPopups::kLifetime) {
            engine::Destroy(&gameObject());
        }
    }
    float since = 0.0f;
};

// The merged pop-ups of the game: spaced impacts, each its own pop-up; and a fourth while three
// are up, which sends the oldest away in the same frame.
TEST_F(CoinPopupLifeTest, MergedPopupsUsedAgainAreDrawnOnTheFramesFreshOnesWere)
{
    GameManager& manager = CreateGameManager();
    CoinPopups* popups = nullptr;
    world.Engine().BuildDeferred([&] {
        popups = manager.gameObject().AddComponent<CoinPopups>();
        popups->coinTemplate = engine::AssetDatabase::Instance().Load<engine::Template>("play/coin");
    });
    world.Frames(1);
    engine::GameObject* part = engine::GameObject::Create("Part");

    // Gaps over the 0.4 s merge window, so no two impacts share a pop-up; the 4th, 5th... land
    // while three are up.
    const int gaps[] = {0, 30, 30, 25, 25, 70, 26, 61, 25, 25, 25, 25, 25, 90, 30};
    std::vector<engine::Ref<engine::GameObject>> twins;
    int coins = 1;
    for (const int gap : gaps) {
        world.Frames(gap);
        popups->Impact({}, coins, false, &part->transform());
        // The oldest twin goes with the oldest pop-up when a fourth comes.
        std::erase_if(twins, [](const auto& twin) { return !twin || twin->IsDestroying(); });
        if (twins.size() >= static_cast<std::size_t>(CoinPopups::kMaxOnScreen)) {
            engine::Destroy(twins.front().Get());
            twins.erase(twins.begin());
        }
        engine::GameObject* twin = engine::GameObject::Create("Twin" + std::to_string(coins));
        twin->AddComponent<TwinOfMergedPopup>()->since = engine::Time::GameTime();
        twins.emplace_back(twin);
        ++coins;
    }
    world.Step(2.0);

    ASSERT_EQ(shown->twins.size(), std::size(gaps));
    EXPECT_EQ(PopupsAsTwins(), shown->twins);
    EXPECT_EQ(popups->Count(), 0);
    EXPECT_EQ(engine::ScenarioPath::Find("Coin"), nullptr);
}

} // namespace
