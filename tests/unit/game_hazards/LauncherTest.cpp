/*
 * Lets launchers look for a player, fire copies of a projectile template and turn, all by running
 * world frames instead of calling their methods. The fixture builds the player, the launchers and
 * the two templates. Tests then read the launcher's shot counter, its attack flag and its
 * rotation, and count projectiles by name. Walls are put in and taken away to block and free the
 * line of sight. Tests that loop over cases destroy each root object between rounds, so no
 * projectile or launcher carries over.
 */
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/hazards/ObsCrossbow.h"
#include "game/hazards/ObsRocket.h"
#include "game/hazards/SpawnCrossbow.h"
#include "game/hazards/SpawnRocket.h"
#include "game/play/GameManager.h"
#include "tests/unit/game_hazards/HazardFixture.h"

#include <functional>

using engine::GameObject;
using engine::Vector2;

namespace {

/// Launchers at the origin aiming at a frozen "BodyPlayer" limb. Projectiles fly on layer 2,
/// where the launchers' sight rays do not see them.
class LauncherTest : public HazardTest {
public:
    engine::Template rocket{nlohmann::json::parse(R"({"name": "Rocket", "layer": 2, "components": [
        {"type": "Rigidbody2D", "gravityScale": 0},
        {"type": "BoxCollider2D", "size": [0.4, 1.2]},
        {"type": "ObsRocket", "speed": 30, "force": 50}]})"),
        "test/rocket.json"};
    engine::Template bolt{nlohmann::json::parse(R"({"name": "Bolt", "layer": 2, "components": [
        {"type": "Rigidbody2D", "gravityScale": 0, "isBullet": true},
        {"type": "BoxCollider2D", "size": [0.2, 1.0]},
        {"type": "ObsCrossbow", "box": ".", "force": 500}]})"),
        "test/bolt.json"};

    // Freezing the body keeps hits from moving it, so distance and direction stay fixed for the
    // whole test. The box is 1 unit wide, so its near face lies half a unit before the given
    // position.
    GameObject* CreatePlayer(Vector2 position)
    {
        engine::Rigidbody2D* body = CreateLimb("Player", position);
        body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
        body->gameObject().SetTag("BodyPlayer");
        return &body->gameObject();
    }

    // The launcher gets no collider, so several can share a spot without blocking each other. The
    // spawn point is its child and therefore turns with it.
    template <class T> T* CreateLauncher(Vector2 position = {})
    {
        GameObject* object = GameObject::Create(T::kTypeName);
        object->transform().SetPosition(position);
        GameObject* point = GameObject::Create("bulletSpawnPoint", &object->transform());
        point->transform().SetLocalPosition({2.0f, 0.0f});
        point->transform().SetLocalRotation(-90.0f); // up axis along the launcher's +x
        T* launcher = object->AddComponent<T>();
        launcher->bulletSpawnPoint = point;
        // Any type other than SpawnRocket gets the bolt, so a new launcher type needs its own
        // choice here.
        launcher->bulletGame = std::is_same_v<T, SpawnRocket> ? &rocket : &bolt;
        launcher->bulletSpeed = 60.0f;
        return launcher;
    }

    // The search also descends into children, so a projectile that was attached to another object
    // is still counted.
    static int Count(const std::string& name) { return EffectCount(name); }
};

} // namespace

TEST_F(LauncherTest, EachLauncherSeesAsFarAsItsRange)
{
    struct Case {
        float distance; ///< to the player's nearest face
        bool crossbowFires; ///< 40 units
        bool rocketFires; ///< 60 units
    };
    // One distance inside both ranges, one between 40 and 60, and one beyond both.
    const Case cases[] = {{35.0f, true, true}, {45.0f, false, true}, {65.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Half the box width is added so that the face, not the centre, lies at the stated
        // distance: 35 puts the centre at 35.5.
        GameObject* player = CreatePlayer({c.distance + 0.5f, 0.0f});
        SpawnCrossbow* crossbow = CreateLauncher<SpawnCrossbow>({0.0f, 0.0f});
        SpawnRocket* launcher = CreateLauncher<SpawnRocket>({0.0f, 0.0f});
        world.Frames(3);
        EXPECT_EQ(crossbow->isAttack, c.crossbowFires);
        EXPECT_EQ(crossbow->number > 0, c.crossbowFires);
        EXPECT_EQ(launcher->isAttack, c.rocketFires);
        EXPECT_EQ(Count("Rocket") > 0, c.rocketFires);
        for (GameObject* root : engine::Engine::Current().Roots()) {
            engine::Destroy(root);
        }
        (void)player;
        world.Frames(2);
    }
}

TEST_F(LauncherTest, AnObstacleInTheWayStopsFiringButNotLooking)
{
    CreatePlayer({30.0f, 0.0f});
    // Stands between the launcher at x = 0 and the player at x = 30, and lacks the player's tag.
    GameObject* wall = CreateGround({15.0f, 0.0f}, {1.0f, 20.0f}, "Untagged");
    SpawnRocket* launcher = CreateLauncher<SpawnRocket>();
    world.Step(1.0);
    EXPECT_EQ(launcher->number, 0);
    EXPECT_FALSE(launcher->isAttack);
    EXPECT_TRUE(launcher->IsInvoking(&Launcher::FindPlayer));

    engine::Destroy(wall);
    // Slightly longer than the 0.1 s between looks and shorter than two of them, so exactly one
    // shot is due.
    world.Step(0.11); // the next look
    EXPECT_EQ(launcher->number, 1);
    EXPECT_TRUE(launcher->isAttack);
}

TEST_F(LauncherTest, ContinuousSightFiresEveryTenthOfASecondUpToTheLimit)
{
    struct Case {
        const char* name;
        std::function<Launcher*(LauncherTest&)> create;
        const char* projectile;
        int fired;
        // One more than fired: the attempt that reaches the limit raises the counter and ends the
        // looking, but sends nothing out.
        int attempts;
    };
    const Case cases[] = {
        {"rockets", [](LauncherTest& t) -> Launcher* { return t.CreateLauncher<SpawnRocket>(); }, "Rocket", 4, 5},
        {"bolts", [](LauncherTest& t) -> Launcher* { return t.CreateLauncher<SpawnCrossbow>(); }, "Bolt", 49, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreatePlayer({30.0f, 0.0f});
        Launcher* launcher = c.create(*this);
        // Rockets would end on the player; count the shots as they leave.
        std::vector<double> shotTimes;
        int lastNumber = 0;
        // Seven seconds at 60 frames each. Fifty attempts 0.1 s apart take about five, which
        // leaves room to see that the counter stays put.
        for (int frame = 0; frame < 60 * 7; ++frame) {
            world.Frames(1);
            // The second condition leaves out the final attempt, which changes the counter without
            // a shot.
            if (launcher->number != lastNumber && launcher->number <= c.fired) {
                shotTimes.push_back(engine::Time::GameTime());
            }
            lastNumber = launcher->number;
        }
        EXPECT_EQ(launcher->number, c.attempts);
        EXPECT_FALSE(launcher->IsInvoking(&Launcher::FindPlayer));
        ASSERT_EQ(static_cast<int>(shotTimes.size()), c.fired);
        for (std::size_t i = 1; i < shotTimes.size(); ++i) {
            // Shots are noticed at frame ends, so a gap may be off by a frame or so. The tolerance
            // is one and a half frames, 0.025 s.
            EXPECT_NEAR(shotTimes[i] - shotTimes[i - 1], 0.1, 1.5 / 60.0);
        }
        if (std::string(c.projectile) == "Bolt") {
            EXPECT_EQ(Count("Bolt"), 49); // every bolt sticks in the player and stays
        }
        for (GameObject* root : engine::Engine::Current().Roots()) {
            engine::Destroy(root);
        }
        world.Frames(2);
    }
}

TEST_F(LauncherTest, LostSightPausesTheCountAndRegainedSightResumesIt)
{
    CreatePlayer({30.0f, 0.0f});
    SpawnRocket* launcher = CreateLauncher<SpawnRocket>();
    world.Step(0.15); // two looks, two rockets
    ASSERT_EQ(launcher->number, 2);
    GameObject* wall = CreateGround({15.0f, 0.0f}, {1.0f, 20.0f}, "Untagged");
    // Time for about ten looks. If blocked looks counted, the limit of five would be used up here.
    world.Step(1.0);
    EXPECT_EQ(launcher->number, 2);
    engine::Destroy(wall);
    world.Step(1.0);
    // The counter goes on from 2 to its limit of 5 instead of starting over.
    EXPECT_EQ(launcher->number, 5);
}

TEST_F(LauncherTest, TurnsTowardsThePlayerOnlyOnceItHasFired)
{
    CreatePlayer({20.0f, 20.0f});
    // Covers 7 to 9 on both axes, right on the diagonal between the launcher and the player.
    GameObject* wall = CreateGround({8.0f, 8.0f}, {2.0f, 2.0f}, "Untagged");
    SpawnCrossbow* crossbow = CreateLauncher<SpawnCrossbow>();
    crossbow->speed = 1000.0f; // reach the aim within a frame
    crossbow->rotationModifier = 15.0f;
    world.Step(0.5);
    // Half a second with a player in range but hidden must not turn the launcher at all.
    EXPECT_FLOAT_EQ(crossbow->transform().Rotation(), 0.0f);

    engine::Destroy(wall);
    world.Step(0.2);
    ASSERT_TRUE(crossbow->isAttack);
    // The player stands at 45 degrees and the modifier is subtracted from that aim, giving 30.
    EXPECT_NEAR(crossbow->transform().Rotation(), 45.0f - 15.0f, 0.01f);
}

TEST_F(LauncherTest, TurningCoversTheFractionSpeedTimesDeltaOfTheRemainingAngle)
{
    // Straight above the launcher, so the aim is 90 degrees from its starting rotation of 0.
    CreatePlayer({0.0f, 20.0f});
    SpawnRocket* launcher = CreateLauncher<SpawnRocket>();
    launcher->speed = 6.0f; // a tenth of the way per frame of 1/60 s
    // Turning waits for the first shot, so the flag is set by hand. Cancelling the looks keeps
    // firing out of the measurement.
    launcher->isAttack = true;
    launcher->CancelInvoke();
    world.Frames(1);
    EXPECT_NEAR(launcher->transform().Rotation(), 9.0f, 0.01f);
    world.Frames(1);
    // The second step takes a tenth of what is left, (90 - 9) x 0.1 = 8.1, so the steps shrink as
    // the aim gets closer.
    EXPECT_NEAR(launcher->transform().Rotation(), 9.0f + 8.1f, 0.01f);
}

TEST_F(LauncherTest, BoltsJoinTheGameManagersListSoClearingTheLevelTakesThemRocketsFollowTheirTarget)
{
    engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    GameManager* manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameObject* player = CreatePlayer({30.0f, 0.0f});
    // Listing the player as a level object is what lets RemoveLevelObjects take it away.
    manager->listLevelObject.emplace_back(player);
    SpawnCrossbow* crossbow = CreateLauncher<SpawnCrossbow>({0.0f, 0.0f});
    CreateLauncher<SpawnRocket>({0.0f, 12.0f});
    world.Step(0.35);

    // One entry per bolt. The rockets flying at the same time must not add any.
    ASSERT_EQ(static_cast<int>(manager->listObsObject.size()), crossbow->number);
    ASSERT_GE(crossbow->number, 3);
    // Copied because the manager empties its own list. The copied Refs still tell whether each
    // bolt exists.
    std::vector<engine::Ref<GameObject>> bolts = manager->listObsObject;
    for (const auto& bolt : bolts) {
        EXPECT_TRUE(bolt && bolt->GetComponent<ObsCrossbow>() != nullptr);
    }
    // Without a rocket in flight here, the final count of zero would prove nothing.
    ASSERT_GT(Count("Rocket"), 0);

    manager->RemoveLevelObjects();
    world.Step(0.05);
    for (const auto& bolt : bolts) {
        EXPECT_FALSE(bolt);
    }
    EXPECT_TRUE(manager->listObsObject.empty());
    EXPECT_EQ(Count("Rocket"), 0); // their target went with the level
}
