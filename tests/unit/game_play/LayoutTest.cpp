#include "PlayFixture.h"

#include "engine/physics/HingeJoint2D.h"
#include "engine/render/VirtualCamera.h"
#include "game/data/DataForce.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/BodyCollision.h"
#include "game/play/CharacterController.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelRun.h"
#include "game/shell/GameData.h"

#include <algorithm>
#include <cmath>

namespace {

/// The shipped level table and layouts, spawned through the game manager as the game does.
class ShippedLayoutTest : public PlayTest {
public:
    ShippedLayoutTest()
    {
        RegisterHazardsComponents();
        table = engine::AssetDatabase::Instance().Load<DataLevel>("data/levels");
    }

    LevelManager* Spawn(int map, int skin)
    {
        GameData::Map_4(1);
        GameData::Map_5(1);
        GameData::Map_6(1);
        GameData::Map_7(1);
        GameData::HighestQuiz(map);
        GameData::Character(skin);
        GameManager& manager = CreateGameManager(table != nullptr ? table->entitys : std::vector<engine::Template*>{});
        world.Frames(3);
        if (manager.listLevelObject.empty() || !manager.listLevelObject[0]) {
            return nullptr;
        }
        return manager.listLevelObject[0]->GetComponent<LevelManager>();
    }

    DataLevel* table = nullptr;
};

TEST_F(ShippedLayoutTest, TheTablesHaveSevenLayoutsAndTwentyTwoRisingForces)
{
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->entitys.size(), 7u);
    EXPECT_EQ(std::count(table->entitys.begin(), table->entitys.end(), nullptr), 0);

    const auto* force = engine::AssetDatabase::Instance().Load<DataForce>("data/force");
    ASSERT_NE(force, nullptr);
    ASSERT_EQ(force->entitys.size(), 22u);
    EXPECT_EQ(force->entitys.front(), 5000);
    EXPECT_TRUE(std::is_sorted(force->entitys.begin(), force->entitys.end()));
    EXPECT_EQ(std::adjacent_find(force->entitys.begin(), force->entitys.end()), force->entitys.end());
}

class EachMapTest : public ShippedLayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(EachMapTest, ALayoutShowsOneRiggedSkinWithTheCameraOnItsChest)
{
    const int skin = GetParam() % 5;
    LevelManager* layout = Spawn(GetParam(), skin);
    ASSERT_NE(layout, nullptr);

    ASSERT_EQ(layout->character.size(), 5u);
    for (std::size_t i = 0; i < layout->character.size(); ++i) {
        ASSERT_TRUE(layout->character[i]);
        EXPECT_GE(layout->character[i]->transform().ChildCount(), 2);
        EXPECT_EQ(layout->character[i]->ActiveSelf(), static_cast<int>(i) == skin);
    }
    const std::vector<engine::GameObject*> tagged = engine::GameObject::FindGameObjectsWithTag("BodyPlayer");
    ASSERT_EQ(tagged.size(), 1u);
    engine::GameObject* shown = layout->ShownSkin();
    EXPECT_EQ(tagged[0], &shown->transform().GetChild(1)->gameObject());
    EXPECT_EQ(layout->camera->Follow(), shown->transform().GetChild(1));

    const std::vector<BodyCollision*> parts = shown->GetComponentsInChildren<BodyCollision>();
    ASSERT_EQ(parts.size(), 12u);
    int hinges = 0;
    for (BodyCollision* part : parts) {
        EXPECT_EQ(part->gameObject().Layer(), kLimbLayer);
        EXPECT_EQ(part->rb->Constraints(), engine::RigidbodyConstraints2D::FreezeAll);
        hinges += part->GetComponent<engine::HingeJoint2D>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(hinges, 11) << "every part but the hips hangs from another";
    EXPECT_EQ(GameManager::Instance->m_DownAction.Count(), 1u);
    EXPECT_EQ(GameManager::Instance->m_UpAction.Count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Maps, EachMapTest, ::testing::Range(0, 7));

TEST_F(ShippedLayoutTest, AStoredSkinOutsideTheLayoutsSkinsShowsTheFirst)
{
    for (int stored : {5, -1, 99}) {
        engine::Debug::ClearBuffer();
        LevelManager* layout = Spawn(0, stored);
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(LogHasError("stored skin " + std::to_string(stored))) << stored;
        ASSERT_NE(layout->ShownSkin(), nullptr);
        EXPECT_EQ(layout->ShownSkin()->Name(), "Gym");
        GameManager::Instance->RemoveLevelObjects();
        engine::Destroy(&GameManager::Instance->gameObject());
        world.Frames(1);
    }
}

TEST_F(ShippedLayoutTest, TheJitterTurnsPartsAboutTheirHingesSoJointsStayClosed)
{
    LevelManager* layout = Spawn(0, 0);
    ASSERT_NE(layout, nullptr);
    for (engine::HingeJoint2D* hinge : layout->ShownSkin()->GetComponentsInChildren<engine::HingeJoint2D>()) {
        const engine::Vector2 own = hinge->transform().TransformPoint(hinge->Anchor());
        const engine::Vector2 other = hinge->ConnectedBody()->transform().TransformPoint(hinge->ConnectedAnchor());
        EXPECT_LT(engine::Vector2::Distance(own, other), 1e-3f) << hinge->gameObject().Name();
    }
}

TEST_F(ShippedLayoutTest, TheControllersBreaksAndDeathActOnTheHinges)
{
    LevelManager* layout = Spawn(0, 0);
    ASSERT_NE(layout, nullptr);
    auto* figure = layout->ShownSkin()->GetComponent<CharacterController>();
    ASSERT_NE(figure, nullptr);

    figure->Break_UpHand_L();
    EXPECT_FALSE(figure->UpHandLeft->GetComponent<engine::HingeJoint2D>()->Enabled());
    EXPECT_TRUE(figure->breakHand);

    figure->Die();
    figure->Die();
    EXPECT_TRUE(figure->isDie);
    for (engine::Rigidbody2D* part : figure->Parts()) {
        if (auto* hinge = part->GetComponent<engine::HingeJoint2D>()) {
            EXPECT_TRUE(hinge->UseLimits());
        }
    }
    const engine::Ref<engine::GameObject> skin(&figure->gameObject());
    world.Step(3.9);
    EXPECT_TRUE(skin);
    world.Step(0.2);
    EXPECT_FALSE(skin);
}

// Whole pushes on map 1, as the game plays them.
TEST(LevelRunTest, ASeededPushTumblesToRestInsideTheLevel)
{
    RegisterHazardsComponents();
    LevelRun run;
    LevelRunOptions options;
    options.seed = 3;
    options.untilCleared = true;
    const LevelRunResult first = run.Run(options);
    EXPECT_GT(first.hardImpacts, 0);
    EXPECT_EQ(first.coins, first.hardImpacts * 6);
    EXPECT_GT(first.secondsToRest, 0.8f);
    EXPECT_FALSE(first.leftLevel);
    EXPECT_FALSE(first.tunnelled);
    EXPECT_EQ(engine::GameObject::FindWithTag("BodyPlayer"), nullptr) << "the level cleared itself after rest";

    const LevelRunResult again = run.Run(options);
    EXPECT_EQ(again.hardImpacts, first.hardImpacts);
    EXPECT_EQ(again.restPosition, first.restPosition);

    options.seed = 4;
    const LevelRunResult other = run.Run(options);
    EXPECT_NE(other.restPosition, first.restPosition) << "the jitter makes seeds differ";
}

} // namespace
