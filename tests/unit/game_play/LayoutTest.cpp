/*
 * Checks the shipped level table and force table, then the layouts built from them, by spawning
 * through a game manager as the game would. Spawn writes the wanted map and skin to the in-memory
 * store, lets a few frames pass and hands back the layout's LevelManager, from which the tests
 * reach the shown skin, its parts, hinges and steerers. Limb damage, death, mirroring and the
 * start jitter are then driven by direct calls and read back from those components. One steerer
 * test builds a bare limb instead, and the last test plays whole seeded pushes through LevelRun
 * without the fixture.
 */
#include "PlayFixture.h"

#include "engine/physics/HingeJoint2D.h"
#include "engine/render/VirtualCamera.h"
#include "game/data/DataForce.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/Blance.h"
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
        // The PlayTest constructor has already run here, so the asset root and the play types are
        // in place. Only the hazard types remain to be registered before the table loads.
        RegisterHazardsComponents();
        table = engine::AssetDatabase::Instance().Load<DataLevel>("data/levels");
    }

    // Stores the map and skin first and creates the manager afterwards, so the spawn finds them in
    // the store. Returns null when no layout appeared, which callers must assert on before using
    // the result.
    LevelManager* Spawn(int map, int skin)
    {
        GameData::Map_4(1);
        GameData::Map_5(1);
        GameData::Map_6(1);
        GameData::Map_7(1);
        GameData::HighestQuiz(map);
        GameData::Character(skin);
        // A table that failed to load becomes an empty list, so the calling test fails on its own
        // assertion instead of dereferencing null. The list is copied, so the loaded table keeps
        // its entries when the fixture moves the copy on.
        GameManager& manager = CreateGameManager(table != nullptr ? table->entitys : std::vector<engine::Template*>{});
        world.Frames(3);
        // The emptiness check has to come first, because indexing an empty list is undefined. The
        // second check catches an entry whose object is already gone.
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
    // is_sorted accepts equal neighbours, so 5000, 5000 would pass the line above. Finding no
    // equal adjacent pair as well makes the sequence strictly rising.
    EXPECT_EQ(std::adjacent_find(force->entitys.begin(), force->entitys.end()), force->entitys.end());
}

class EachMapTest : public ShippedLayoutTest, public ::testing::WithParamInterface<int> { };

TEST_P(EachMapTest, ALayoutShowsOneRiggedSkinWithTheCameraOnItsChest)
{
    // Maps 0 to 6 give skins 0, 1, 2, 3, 4, 0, 1, so seven cases cover each of the five skins at
    // least once.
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
    // A layout carries five skins, but the search must yield a single body. Code that looks up the
    // tag can then take the result as the shown figure, whose second child is also the camera's
    // target.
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
    // The pusher listens to both press and release, and the ragdoll's launch is the second release
    // listener. Other counts would mean that a level subscribed twice or that a part of it never
    // did.
    EXPECT_EQ(GameManager::Instance->m_DownAction.Count(), 1u);
    EXPECT_EQ(GameManager::Instance->m_UpAction.Count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Maps, EachMapTest, ::testing::Range(0, 7));

TEST_F(ShippedLayoutTest, AStoredSkinOutsideTheLayoutsSkinsShowsTheFirst)
{
    // Valid skins are 0 to 4, so 5 is the first index past the end, -1 lies below the range and 99
    // far above it. The log is cleared on each pass so that the error found belongs to that value.
    for (int stored : {5, -1, 99}) {
        engine::Debug::ClearBuffer();
        LevelManager* layout = Spawn(0, stored);
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(LogHasError("stored skin " + std::to_string(stored))) << stored;
        ASSERT_NE(layout->ShownSkin(), nullptr);
        EXPECT_EQ(layout->ShownSkin()->Name(), "Gym");
        // The manager is reached through a static instance and Spawn makes a new one, so the old
        // level and manager must go first. The frame lets the deferred destruction finish before
        // the next pass.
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
        // A hinge stores one anchor in its own part's space and one in the connected body's space.
        // Both are taken to world space, where a closed joint has them at the same point. Turning
        // a part about any other point would pull the two apart.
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

    // Death is triggered twice on purpose, since several hits can each report it. The second call
    // must leave the figure dead and its removal on schedule.
    figure->Die();
    figure->Die();
    EXPECT_TRUE(figure->isDie);
    for (engine::Rigidbody2D* part : figure->Parts()) {
        if (auto* hinge = part->GetComponent<engine::HingeJoint2D>()) {
            EXPECT_TRUE(hinge->UseLimits());
        }
    }
    // The handle turns false once the object is destroyed, so it can still be tested then, unlike
    // a raw pointer. Steps of 3.9 and 0.2 seconds bracket a removal about four seconds after
    // death.
    const engine::Ref<engine::GameObject> skin(&figure->gameObject());
    world.Step(3.9);
    EXPECT_TRUE(skin);
    world.Step(0.2);
    EXPECT_FALSE(skin);
}

// One limb, the side the hit claims, and what must follow: the parts whose steerers go off,
// whether the limb's own hinge is released, and the expected numberDie.
struct BreakCase {
    const char* part;
    bool isLeft;
    std::vector<const char*> steerersOff;
    bool jointOff;
    int legBreaks;
};

class BreakTest : public ShippedLayoutTest, public ::testing::WithParamInterface<BreakCase> { };

TEST_P(BreakTest, ALimbOutOfHealthBreaksOnlyOnItsOwnSide)
{
    LevelManager* layout = Spawn(0, 0);
    ASSERT_NE(layout, nullptr);
    engine::GameObject* skin = layout->ShownSkin();
    auto* steerer = skin->transform().Find(GetParam().part)->gameObject().GetComponent<Blance>();
    ASSERT_NE(steerer, nullptr);
    // All steerers are switched on first, so one found off afterwards can only have been switched
    // off by the hits.
    for (Blance* other : skin->GetComponentsInChildren<Blance>()) {
        other->SetEnabled(true);
    }

    // Despite its name, the call is used here for arms and lower limbs too. Health goes from 100
    // to 40 on the first hit, even when the side is wrong. The second hit of 60 is more than what
    // is left, and that is when a limb on the matching side breaks.
    steerer->UpLeg_Ragdoll(60.0f, GetParam().isLeft);
    EXPECT_FLOAT_EQ(steerer->healthy, 40.0f);
    steerer->UpLeg_Ragdoll(60.0f, GetParam().isLeft);

    for (Blance* other : skin->GetComponentsInChildren<Blance>()) {
        const std::string name = other->gameObject().Name();
        // The list holds C strings, but comparing them with a std::string compares the text, not
        // the addresses.
        const bool off = std::find(GetParam().steerersOff.begin(), GetParam().steerersOff.end(), name)
            != GetParam().steerersOff.end();
        EXPECT_EQ(other->Enabled(), !off) << name;
    }
    EXPECT_EQ(steerer->GetComponent<engine::HingeJoint2D>()->Enabled(), !GetParam().jointOff);
    EXPECT_EQ(skin->GetComponent<CharacterController>()->numberDie, GetParam().legBreaks);
}

// Breaking an upper part also switches off the lower part hanging from it, while a lower part goes
// alone. A broken leg adds one to numberDie and a broken arm adds nothing.
INSTANTIATE_TEST_SUITE_P(Limbs, BreakTest,
    ::testing::Values(BreakCase{"UpLegLeft", true, {"UpLegLeft", "LowerLegLeft"}, true, 1},
        BreakCase{"LowerLegRight", false, {"LowerLegRight"}, true, 1},
        BreakCase{"UpHandRight", false, {"UpHandRight", "LowerHandRight"}, true, 0},
        BreakCase{"LowerHandLeft", true, {"LowerHandLeft"}, true, 0},
        // the wrong side breaks nothing
        BreakCase{"UpLegLeft", false, {}, false, 0}, BreakCase{"UpHandRight", true, {}, false, 0}));

TEST_F(PlayTest, ASteererTurnsItsPartTheShortWayRound)
{
    // Without gravity the steerer is the only thing that can turn or move the limb.
    physics.SetGravity({0.0f, 0.0f});
    Blance* steerer = nullptr;
    world.Engine().BuildDeferred([&] {
        engine::GameObject* object = engine::GameObject::Create("Limb");
        object->transform().SetRotation(170.0f);
        object->AddComponent<engine::Rigidbody2D>();
        object->AddComponent<engine::BoxCollider2D>();
        steerer = object->AddComponent<Blance>();
        steerer->force = 6.0f;
        steerer->targetRotation = -170.0f; // 20 degrees on, across 180
    });
    world.Frames(1);
    engine::Rigidbody2D* limb = steerer->rb.Get();
    ASSERT_NE(limb, nullptr);

    world.Step(0.2);
    // The angle still to go starts at 20 degrees. Turning the long way to 160 would raise it to
    // 30, so a value between 0 and 20 shows progress in the right direction without overshoot.
    const float left = engine::Mathf::DeltaAngle(limb->Rotation(), -170.0f);
    EXPECT_GT(left, 0.0f);
    EXPECT_LT(left, 20.0f) << "turning up through 180, not down through 0";
    world.Step(1.5);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(limb->Rotation(), -170.0f), 0.0f, 0.5f);

    steerer->SetEnabled(false);
    // At 90 degrees a second the limb could turn 45 degrees in half a second. The threshold of 20
    // leaves room for drag, while a steerer still at work would have pulled the limb back.
    limb->SetAngularVelocity(90.0f);
    world.Step(0.5);
    EXPECT_GT(std::fabs(engine::Mathf::DeltaAngle(limb->Rotation(), -170.0f)), 20.0f)
        << "a switched-off steerer lets go";
}

TEST_F(ShippedLayoutTest, ATorsoOutOfHealthKillsTheFigure)
{
    LevelManager* layout = Spawn(0, 0);
    ASSERT_NE(layout, nullptr);
    engine::GameObject* skin = layout->ShownSkin();
    auto* steerer = skin->transform().Find("UpHandLeft")->gameObject().GetComponent<Blance>();
    for (Blance* other : skin->GetComponentsInChildren<Blance>()) {
        other->SetEnabled(true);
    }
    // The damage enters through an arm's steerer, yet it counts against the body: a single hit of
    // 150 must switch off the steerers of the whole figure, not just that arm's.
    steerer->Body1_Ragdoll(150.0f);
    for (Blance* other : skin->GetComponentsInChildren<Blance>()) {
        EXPECT_FALSE(other->Enabled()) << other->gameObject().Name();
    }
    EXPECT_TRUE(skin->GetComponent<CharacterController>()->isDie);
}

TEST_F(ShippedLayoutTest, MirroringScalesTheSkinPiecesAndResetZeroesTheLimbPoses)
{
    LevelManager* layout = Spawn(0, 0);
    ASSERT_NE(layout, nullptr);
    auto* figure = layout->ShownSkin()->GetComponent<CharacterController>();
    ASSERT_FALSE(figure->body.empty());
    // Facing right flips only the sign of the horizontal scale, so the size stays 10 either way.
    // The first piece is checked after one turn and the last after the other, to show that the
    // calls reach both ends of the list.
    figure->Back_Right();
    EXPECT_EQ(figure->body.front()->transform().LocalScale(), (engine::Vector2{-10.0f, 10.0f}));
    figure->Back_Left();
    EXPECT_EQ(figure->body.back()->transform().LocalScale(), (engine::Vector2{10.0f, 10.0f}));

    figure->ResetAllBody();
    for (Blance* steerer : layout->ShownSkin()->GetComponentsInChildren<Blance>()) {
        EXPECT_FLOAT_EQ(steerer->targetRotation, 0.0f);
    }
}

// Whole pushes on map 1, as the game plays them.
TEST(LevelRunTest, ASeededPushTumblesToRestInsideTheLevel)
{
    // This test has no fixture behind it, so it must register the hazard types itself before the
    // run.
    RegisterHazardsComponents();
    LevelRun run;
    LevelRunOptions options;
    options.seed = 3;
    options.untilCleared = true;
    const LevelRunResult first = run.Run(options);
    EXPECT_GT(first.hardImpacts, 0);
    // Six coins are paid for each hard impact, so five impacts would give 30. A merged or lost
    // payment would break the equality.
    EXPECT_EQ(first.coins, first.hardImpacts * 6);
    EXPECT_GT(first.secondsToRest, 0.8f);
    EXPECT_FALSE(first.leftLevel);
    EXPECT_FALSE(first.tunnelled);
    EXPECT_EQ(engine::GameObject::FindWithTag("BodyPlayer"), nullptr) << "the level cleared itself after rest";

    // The same LevelRun is used again with the same seed. The exact match on rest position holds
    // only if nothing from the first run leaks into the second and the simulation is
    // deterministic.
    const LevelRunResult again = run.Run(options);
    EXPECT_EQ(again.hardImpacts, first.hardImpacts);
    EXPECT_EQ(again.restPosition, first.restPosition);

    options.seed = 4;
    const LevelRunResult other = run.Run(options);
    EXPECT_NE(other.restPosition, first.restPosition) << "the jitter makes seeds differ";
}

} // namespace
