/*
 * Runs small scenes frame by frame to check how the camera trails its target, when the ground
 * thuds, which amount a coin pop-up shows and what the T and R keys do to game time. The camera
 * and the falling bodies are built inside BuildDeferred, so that position, components and wiring
 * are in place together. A frame is run before the conditions change, because the components take
 * their starting values, such as the camera's offset, in that first frame.
 */
#include "PlayFixture.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/WorldText.h"
#include "game/play/BodyCollision.h"
#include "game/play/CameraFollow.h"
#include "game/play/CoinFly.h"
#include "game/play/GroundSound.h"
#include "game/play/SlowTime.h"
#include "game/shell/GameData.h"

namespace {

class CameraFollowTest : public PlayTest {
public:
    // A null follow gives a camera without a target. The reference stays usable after the lambda
    // because the world owns the object.
    CameraFollow& CreateCamera(engine::Vector2 at, engine::GameObject* follow)
    {
        CameraFollow* camera = nullptr;
        world.Engine().BuildDeferred([&] {
            engine::GameObject* object = engine::GameObject::Create("cameraMini");
            object->transform().SetPosition(at);
            camera = object->AddComponent<CameraFollow>();
            camera->target = follow;
        });
        return *camera;
    }
};

TEST_F(CameraFollowTest, ItClosesAboutASixtiethOfTheDistancePerFrameAtSpeedOne)
{
    engine::GameObject* body = engine::GameObject::Create("Body");
    body->transform().SetPosition({10.0f, 0.0f});
    CameraFollow& camera = CreateCamera({0.0f, 0.0f}, body);
    // The offset is camera minus target, 0 - 10 = -10. The first frame therefore has no way to go
    // in x, while the depth already makes its first step towards -20.
    world.Frames(1);
    EXPECT_EQ(camera.offset, (Vector3{-10.0f, 0.0f, 0.0f})) << "offset taken at start";

    body->transform().SetPosition({70.0f, 0.0f});
    world.Frames(1);
    // Heading for 70 - 10 = 60 from 0: a sixtieth of the way.
    EXPECT_NEAR(camera.transform().Position().x, 1.0f, 1e-4f);
    EXPECT_EQ(camera.targetPos, (Vector3{60.0f, 0.0f, CameraFollow::kDepth}));
    const float firstZ = -20.0f / 60.0f; // the depth eases towards -20 too
    // Two steps of easing: the first frame reaches -0.333, the second adds a sixtieth of the
    // remaining -19.667 and ends near -0.661.
    EXPECT_NEAR(camera.transform().LocalZ(), firstZ + (-20.0f - firstZ) / 60.0f, 1e-4f);
}

TEST_F(CameraFollowTest, AFrameLongerThanASecondSnapsOntoTheTarget)
{
    engine::GameObject* body = engine::GameObject::Create("Body");
    CameraFollow& camera = CreateCamera({5.0f, 5.0f}, body);
    world.Frames(1);
    body->transform().SetPosition({100.0f, -40.0f});
    // The frame below lasts 1.5 s, so the cap on delta time must lie above that for the camera to
    // see the whole of it. The share of the way covered then stops at one: the camera lands on
    // (100, -40) plus its offset (5, 5) and does not overshoot.
    engine::Time::SetMaximumDeltaTime(2.0f);
    world.Engine().Frame(1.5);
    EXPECT_EQ(camera.transform().Position(), (engine::Vector2{105.0f, -35.0f}));
    EXPECT_FLOAT_EQ(camera.transform().LocalZ(), -20.0f);
}

TEST_F(CameraFollowTest, SetTargetTakesTheOffsetButNotTheTargetAndAGoneTargetSendsItHome)
{
    CameraFollow& camera = CreateCamera({-10.0f, 210.0f}, nullptr);
    world.Frames(1);
    engine::GameObject* chest = engine::GameObject::Create("Chest");
    chest->transform().SetPosition({-10.0f, 212.0f});

    // Only the offset changes here, (-10, 210) - (-10, 212) = (0, -2). The camera starts following
    // once target itself is assigned below.
    camera.SetTarget(&chest->transform());
    EXPECT_EQ(camera.offset, (Vector3{0.0f, -2.0f, 0.0f}));
    EXPECT_FALSE(camera.target);

    camera.target = &chest->transform();
    chest->transform().SetPosition({200.0f, 0.0f});
    world.Step(1.0);
    EXPECT_GT(camera.transform().Position().x, 0.0f);

    // With the target gone the camera is back at posOld within two frames, which easing by a
    // sixtieth per frame could not do from so far away.
    engine::Destroy(chest);
    world.Frames(2);
    EXPECT_EQ(camera.transform().Position(), (engine::Vector2{-10.0f, 210.0f}));
    EXPECT_EQ(camera.posOld, (Vector3{-10.0f, 210.0f, 0.0f}));
}

/// A ground piece with a thud, and ragdoll parts dropped on it.
class GroundSoundTest : public PlayTest {
public:
    GroundSoundTest()
        : audio(CreateAudio())
    {
        engine::GameObject* object = engine::GameObject::Create("Ground");
        object->SetTag("Ground");
        object->AddComponent<engine::BoxCollider2D>()->SetSize({100.0f, 2.0f});
        ground = object->AddComponent<GroundSound>();
    }

    // Drops a body that counts as a ragdoll part only if it carries BodyCollision. The constraints
    // are lifted after the first frame, so that this setting comes after the start of the
    // components. That frame also counts towards the times measured by the tests.
    engine::Rigidbody2D* Drop(engine::Vector2 at, bool ragdollPart)
    {
        engine::Rigidbody2D* body = nullptr;
        world.Engine().BuildDeferred([&] {
            engine::GameObject* object = engine::GameObject::Create("Falling");
            object->transform().SetPosition(at);
            body = object->AddComponent<engine::Rigidbody2D>();
            object->AddComponent<engine::BoxCollider2D>();
            if (ragdollPart) {
                object->AddComponent<BodyCollision>();
            }
        });
        world.Frames(1);
        body->SetConstraints(engine::RigidbodyConstraints2D::None);
        return body;
    }

    AudioManager& audio;
    GroundSound* ground = nullptr;
};

TEST_F(GroundSoundTest, PartsLandingWithinASecondThudOnce)
{
    Drop({-5.0f, 2.0f}, true);
    Drop({5.0f, 2.0f}, true);
    int frames = 0;
    // The landing frame is not fixed in advance, so the loop waits for the flag, for 120 frames at
    // most. A thud that never comes then fails the assertion instead of hanging the test.
    while (!ground->isCol && frames++ < 120) {
        world.Frames(1);
    }
    ASSERT_TRUE(ground->isCol);
    EXPECT_EQ(PlayingSources(audio), 1) << "both parts landed in the same step";

    world.Step(0.4); // the thud (0.35 s) is over
    Drop({0.0f, 1.6f}, true);
    world.Step(0.3);
    EXPECT_TRUE(ground->isCol);
    EXPECT_EQ(PlayingSources(audio), 0) << "a third part within the second stays quiet";

    // About 0.72 s have passed since the thud at the check above and about 1.12 s after this step,
    // so the two checks enclose the one-second window. The third landing must not have restarted
    // it, or the flag would still be set.
    world.Step(0.4);
    EXPECT_FALSE(ground->isCol);
}

TEST_F(GroundSoundTest, SomethingThatIsNoRagdollPartMakesNoThud)
{
    Drop({0.0f, 2.0f}, false);
    // At 0.6 s a flag set by the landing would still be up, so a false isCol means it was never
    // raised. A silent source alone would prove less, since a thud lasts only 0.35 s.
    world.Step(0.6);
    EXPECT_FALSE(ground->isCol);
    EXPECT_EQ(PlayingSources(audio), 0);
}

TEST_F(PlayTest, TheCoinPopUpShowsWhatOneHardImpactPays)
{
    for (auto [coinUp, label] : {std::pair{5, "+6"}, std::pair{0, "+1"}, std::pair{20, "+21"}}) {
        // The amount is set before the pop-up exists, and the label shows one more than it: 5
        // gives "+6" and 0 still gives "+1".
        GameData::CoinUp(coinUp);
        engine::GameObject* coin
            = engine::Instantiate(engine::AssetDatabase::Instance().Load<engine::Template>("play/coin"), nullptr);
        ASSERT_NE(coin, nullptr);
        world.Frames(1);
        EXPECT_EQ(coin->GetComponent<CoinFly>()->txt->text, label);
    }
}

// Keys tapped within one frame, and the time scale and fixed step expected after it.
struct SlowCase {
    std::vector<engine::KeyCode> keys;
    float timeScale;
    float fixedStep;
};

class SlowTimeTest : public PlayTest, public ::testing::WithParamInterface<SlowCase> { };

TEST_P(SlowTimeTest, TSlowsAndRRestoresWithTheStepFromTheFrameTime)
{
    engine::GameObject::Create("SlowTime")->AddComponent<SlowTime>();
    world.Frames(1);
    for (engine::KeyCode key : GetParam().keys) {
        engine::Input::TapKey(key);
    }
    world.Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), GetParam().timeScale);
    EXPECT_NEAR(engine::Time::FixedDeltaTime(), GetParam().fixedStep, 1e-6f);
}

// The step becomes the time scale times a 1/60 s frame: T gives 0.2 / 60 = 0.00333 s. R gives 1/60
// s, not the 0.02 s that stands while no key has been pressed.
INSTANTIATE_TEST_SUITE_P(Keys, SlowTimeTest,
    ::testing::Values(SlowCase{{engine::KeyCode::T}, 0.2f, 0.2f / 60.0f},
        SlowCase{{engine::KeyCode::R}, 1.0f, 1.0f / 60.0f},
        // both in one frame: T first, R wins
        SlowCase{{engine::KeyCode::T, engine::KeyCode::R}, 1.0f, 1.0f / 60.0f}, SlowCase{{}, 1.0f, 0.02f}));

} // namespace
