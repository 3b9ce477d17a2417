/*
 * Checks how a level ends once the watched body has come to rest. Release sets the two play flags,
 * the next frame arms the detector, and a test of the body's vertical speed then clears isPlay and
 * hides the bot. About two seconds later the leader panel replaces the game panel and the layout
 * is destroyed. The body is kinematic, so the speed the detector reads is the one a test has set.
 */
#include "PlayFixture.h"

#include "game/play/CheckWin.h"
#include "game/shell/GameData.h"

#include <cmath>

namespace {

/// A layout holding a rest detector that watches a kinematic body, whose velocity a test sets.
class RestTest : public PlayTest {
public:
    RestTest()
        : ui(CreateHub())
        , manager(CreateGameManager())
    {
        manager.bot = engine::GameObject::Create("bot");
        world.Engine().BuildDeferred([&] {
            layout = engine::GameObject::Create("Layout");
            engine::GameObject* hips = engine::GameObject::Create("Hips", &layout->transform());
            body = hips->AddComponent<engine::Rigidbody2D>();
            body->SetBodyType(engine::RigidbodyType2D::Kinematic);
            detector = layout->AddComponent<CheckWin>();
            detector->myRigidbody = body;
        });
        // Registers the layout as the running level, so that the end of the level can remove it
        // and empty the list.
        manager.listLevelObject.emplace_back(layout);
        ui.panelGamePlay->SetActive(true);
        world.Frames(1);
    }

    /// Sets the body's velocity so that it reads back exactly (vx, vy): units are converted to
    /// metres and back, which can move the last bit.
    void SetVelocity(float vx, float vy)
    {
        float asked = vy;
        for (int i = 0; i < 64; ++i) {
            body->SetVelocity({vx, asked});
            const float got = body->Velocity().y;
            if (got == vy) {
                return;
            }
            // Steps to the neighbouring float, upwards if the body reads too low and downwards
            // otherwise. The window tests need this, since one bit can decide which side of an
            // edge a speed falls on.
            asked = std::nextafter(asked, got < vy ? 1.0f : -1.0f);
        }
        // FAIL leaves only this helper; the calling test carries on with the failure recorded.
        FAIL() << "cannot make the body read " << vy;
    }

    /// What the home screen does at the release.
    void Release()
    {
        manager.isPlay = true;
        manager.isPlayFall = true;
    }

    // Members are initialised in declaration order, so the hub is created before the manager.
    // Swapping these two lines would swap the creation too.
    UIController& ui;
    GameManager& manager;
    engine::GameObject* layout = nullptr;
    engine::Rigidbody2D* body = nullptr;
    CheckWin* detector = nullptr;
};

TEST_F(RestTest, ABodyStillAtTheReleaseRestsAtTheFirstTestAndTheLevelEndsTwoSecondsLater)
{
    SetVelocity(0.0f, 0.0f);
    GameData::ScorceData(17);
    Release();
    world.Frames(1); // arms the test
    EXPECT_FALSE(manager.isPlayFall);

    // The two steps bracket the first rest test between 0.75 and 0.85 seconds after arming.
    world.Step(0.75);
    EXPECT_TRUE(manager.isPlay);
    world.Step(0.1);
    EXPECT_FALSE(manager.isPlay);
    EXPECT_TRUE(detector->Falling);
    EXPECT_FALSE(manager.bot->ActiveSelf());

    // The raw pointer cannot tell whether the layout still exists; this reference turns false once
    // it is destroyed.
    const engine::Ref<engine::GameObject> level(layout);
    // Brackets the delay after rest in the same way: nothing at 1.9 seconds, finished by 2.1.
    world.Step(1.9);
    EXPECT_FALSE(ui.panelLeader->ActiveSelf());
    EXPECT_EQ(LogCount("Win"), 0);
    world.Step(0.2);
    EXPECT_TRUE(ui.panelLeader->ActiveSelf());
    EXPECT_FALSE(ui.panelGamePlay->ActiveSelf());
    EXPECT_EQ(LogCount("Win"), 1);
    EXPECT_EQ(manager.scorce, 17);
    EXPECT_FALSE(level);
    EXPECT_TRUE(manager.listLevelObject.empty());
}

TEST_F(RestTest, RestLetsGoOfANudgeHeldAsTheButtonsHide)
{
    SetVelocity(0.0f, 0.0f);
    Release();
    // Both buttons are pressed and never released, so only the rest itself can clear the flags.
    manager.OnClickLeft();
    manager.OnClickRight();
    world.Step(0.9);
    ASSERT_FALSE(manager.isPlay);
    EXPECT_FALSE(manager.bot->ActiveSelf());
    EXPECT_FALSE(manager.isPressLeft);
    EXPECT_FALSE(manager.isPressRight);
}

struct SampleCase {
    float vx;
    float vy;
    bool rest;
};

class RestWindowTest : public RestTest, public ::testing::WithParamInterface<SampleCase> { };

TEST_P(RestWindowTest, OnlyVerticalSpeedStrictlyInsideTheWindowIsRest)
{
    Release();
    // Held awake at that speed: a body this slow would fall asleep (speed 0) after half a second.
    for (int frame = 0; frame < 60; ++frame) {
        SetVelocity(GetParam().vx, GetParam().vy);
        body->WakeUp();
        world.Frames(1);
    }
    EXPECT_EQ(!manager.isPlay, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Samples, RestWindowTest,
    ::testing::Values(SampleCase{0.0f, -0.001f, false}, SampleCase{0.0f, 0.002f, false},
        SampleCase{0.0f, -0.0009f, true}, SampleCase{0.0f, 0.0019f, true}, SampleCase{0.0f, 0.0f, true},
        SampleCase{0.0f, -5.0f, false}, SampleCase{0.0f, 0.5f, false},
        // gliding sideways on flat ground counts as rest
        SampleCase{40.0f, 0.0f, true}));

TEST_F(RestTest, AMovingBodyKeepsTheLevelRunningUntilItStops)
{
    SetVelocity(0.0f, -3.0f);
    Release();
    world.Frames(1);
    world.Step(5.0);
    EXPECT_TRUE(manager.isPlay);

    SetVelocity(0.0f, 0.0f);
    // Once the first test is past, 0.06 seconds is enough to notice the stop; the long initial
    // wait does not repeat.
    world.Step(0.06);
    EXPECT_FALSE(manager.isPlay);
}

TEST_F(RestTest, NothingHappensWhenTheHomeScreenHasResetPlay)
{
    SetVelocity(0.0f, 0.0f);
    Release();
    world.Frames(1);
    // Clearing the flag after arming but before the first test cancels the ending. Four seconds
    // outlast both the wait and the two-second delay.
    manager.isPlay = false;
    world.Step(4.0);
    EXPECT_FALSE(detector->Falling);
    EXPECT_FALSE(ui.panelLeader->ActiveSelf());
    EXPECT_TRUE(manager.bot->ActiveSelf());
}

TEST_F(RestTest, TheDetectorTracksItsLocalPosition)
{
    layout->transform().SetLocalPosition({3.0f, 4.0f});
    world.Frames(1);
    EXPECT_FLOAT_EQ(detector->lastPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(detector->lastPosition.y, 4.0f);
}

} // namespace
