/*
 * Covers two contact hazards that each limit how often they show an effect. The saw emits a spark
 * at the contact point and then stays quiet for a second, with isCol as its gate. The box pushes a
 * limb at each contact, while isEffect holds back further effects until some contact ends. Most
 * contacts are passed straight to the handlers, so the world is stepped mainly to let time pass
 * for gates and effects.
 */
#include "game/hazards/ObsBoxPush.h"
#include "game/hazards/ObsSaw.h"
#include "tests/unit/game_hazards/HazardFixture.h"

using engine::GameObject;
using engine::Vector2;

TEST_F(HazardTest, SawSparksAtTheContactPointAtMostOnceASecond)
{
    ObsSaw* saw = CreateHazardOf<ObsSaw>({0.0f, 0.0f});
    saw->effect = &effect;
    GameObject& first = CreateLimb("First", {0.0f, 1.5f})->gameObject();
    GameObject& second = CreateLimb("Second", {1.5f, 0.0f})->gameObject();
    GameObject& third = CreateLimb("Third", {-1.5f, 0.0f})->gameObject();

    saw->OnCollisionEnter2D(ContactWith(first, {0.2f, 1.0f}));
    ASSERT_EQ(EffectCount(), 1);
    GameObject* spark = engine::GameObject::Find("Effect");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->transform().Position(), (Vector2{0.2f, 1.0f}));
    EXPECT_EQ(spark->transform().Parent(), nullptr);
    EXPECT_TRUE(saw->isCol);

    world.Step(0.5);
    // A different limb touches halfway through the second, so the gate belongs to the saw and not
    // to each limb.
    saw->OnCollisionEnter2D(ContactWith(second, {1.0f, 0.0f}));
    EXPECT_EQ(EffectCount(), 0); // the first spark lived 0.3 s; the second contact made none

    world.Step(0.5);
    // Two steps of 0.5 s add up to the full second, and the gate has reopened by itself with no
    // contact ending.
    EXPECT_FALSE(saw->isCol);
    saw->OnCollisionEnter2D(ContactWith(third, {-1.0f, 0.0f}));
    EXPECT_EQ(EffectCount(), 1);
}

TEST_F(HazardTest, SawIgnoresAnythingButALimb)
{
    ObsSaw* saw = CreateHazardOf<ObsSaw>({0.0f, 0.0f});
    saw->effect = &effect;
    GameObject* ground = CreateGround({0.0f, -3.0f}, {10.0f, 2.0f});
    saw->OnCollisionEnter2D(ContactWith(*ground, {0.0f, -1.0f}));
    EXPECT_EQ(EffectCount(), 0);
    // The gate stays open too, so touching ground does not delay the spark for a limb that
    // follows.
    EXPECT_FALSE(saw->isCol);
}

TEST_F(HazardTest, SawSpinsAndNeverPushesALimbRestingOnIt)
{
    physics.SetGravity(engine::PhysicsWorld::kDefaultGravity);
    ObsSaw* saw = CreateHazardOf<ObsSaw>({0.0f, 0.0f}, 3.0f);
    saw->speed = 90.0f;
    saw->effect = &effect;
    engine::Rigidbody2D* limb = CreateLimb("Limb", {0.0f, 3.5f});
    limb->SetMass(2.0f);

    world.Step(3.0);

    // At 90 degrees/s, 3 s of turning make 270 degrees.
    EXPECT_NEAR(saw->transform().LocalRotation(), 270.0f, 2.0f);
    // It rests on top (a circle gives it nowhere to roll from dead centre) and gets no kick.
    EXPECT_NEAR(limb->Position().y, 3.5f, 0.1f);
    EXPECT_LT(limb->Velocity().Magnitude(), 1.0f);
    EXPECT_EQ(EffectCount(), 0); // one spark at the touch, gone after 0.3 s
}

TEST_F(HazardTest, PushBoxFlingsEveryLimbButShowsItsEffectAgainOnlyAfterAContactEnds)
{
    ObsBoxPush* box = CreateHazardOf<ObsBoxPush>({0.0f, 0.0f});
    box->force = 20;
    box->effect = &effect;
    engine::Rigidbody2D* a = CreateLimb("A", {2.0f, 0.0f}, 2.0f);
    engine::Rigidbody2D* b = CreateLimb("B", {0.0f, -1.0f}, 1.0f);

    box->OnCollisionEnter2D(ContactWith(a->gameObject()));
    box->OnCollisionEnter2D(ContactWith(b->gameObject()));

    // The offset from box to limb is used at its full length, so a limb twice as far away gets
    // twice the impulse.
    EXPECT_NEAR(a->Velocity().x, 20.0f, 1e-3f); // (2, 0) x 20 over 2 kg
    EXPECT_NEAR(b->Velocity().y, -20.0f, 1e-3f); // (0, -1) x 20 over 1 kg
    ASSERT_EQ(EffectCount(), 1);
    GameObject* bump = engine::GameObject::Find("Effect");
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(bump->transform().Parent(), &box->transform());
    EXPECT_TRUE(box->isEffect);

    // Any contact ending, even one that is not a limb's, opens the gate again.
    GameObject* ground = CreateGround({0.0f, -5.0f}, {4.0f, 1.0f});
    box->OnCollisionExit2D(ContactWith(*ground));
    EXPECT_FALSE(box->isEffect);
    world.Step(0.25);
    EXPECT_EQ(EffectCount(), 0); // 0.2 s

    // The first push has carried the limb away, and the impulse depends on its offset, so it is
    // put back at rest to make 20 the expected speed again.
    a->SetPosition({2.0f, 0.0f});
    a->SetVelocity({});
    box->OnCollisionEnter2D(ContactWith(a->gameObject()));
    EXPECT_EQ(EffectCount(), 1);
    EXPECT_NEAR(a->Velocity().x, 20.0f, 1e-3f); // pushed again: no cooldown on the push
}

TEST_F(HazardTest, PushBoxEffectMovesWithTheBox)
{
    ObsBoxPush* box = CreateHazardOf<ObsBoxPush>({0.0f, 0.0f});
    box->force = 5;
    box->effect = &effect;
    GameObject& limb = CreateLimb("Limb", {0.0f, 2.0f})->gameObject();
    box->OnCollisionEnter2D(ContactWith(limb));
    // The box is moved without a step, so the effect can only follow through being its child.
    box->transform().SetPosition({5.0f, 1.0f});
    GameObject* bump = engine::GameObject::Find("Effect");
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(bump->transform().Position(), (Vector2{5.0f, 1.0f}));
}
