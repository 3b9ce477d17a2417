/*
 * Sets off exploding hazards by handing a contact to their handler, by calling Explode directly or
 * by letting a limb fly into one, then reads the outcome from limb velocities, the log buffer,
 * live effect copies and whether the hazard object still exists. A table of factories runs the
 * same checks over several hazard types. Rounds of a loop share one world, so each removes its
 * remaining bodies and runs a frame before the next. The closing test builds its own world and
 * checks what the reduced motion setting does to a spawned effect.
 */
#include "engine/audio/AudioSource.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "game/hazards/HazardKit.h"
#include "game/hazards/ObsBoom.h"
#include "game/hazards/ObsMine.h"
#include "game/hazards/ObsSaw.h"
#include "game/hazards/ObsTNT.h"
#include "game/shell/GameData.h"
#include "tests/unit/game_hazards/HazardFixture.h"

#include <functional>

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

namespace {

struct BlastKind {
    const char* name;
    // Two rows share a text, so finding it proves that a blast logged, not which kind did.
    const char* logText;
    // Takes the fixture as an argument because Kinds is static and has no instance to capture.
    // Each lambda fixes the concrete type and hands back the base pointer.
    std::function<BlastHazard*(HazardTest&, Vector2)> create;
};

class BlastTest : public HazardTest {
protected:
    // The blast gets the address of the fixture's template, so its flashes are the copies that
    // EffectCount finds by name.
    BlastHazard* Create(const BlastKind& kind, Vector2 position, int force)
    {
        BlastHazard* blast = kind.create(*this, position);
        blast->force = force;
        blast->effect = &effect;
        return blast;
    }
    // Row order matters: two tests take Kinds()[0] and rely on it being ObsTNT.
    static std::vector<BlastKind> Kinds()
    {
        return {
            {"ObsTNT", "MinBom", [](HazardTest& t, Vector2 p) -> BlastHazard* { return t.CreateHazardOf<ObsTNT>(p); }},
            {"ObsMine", "MinBom",
                [](HazardTest& t, Vector2 p) -> BlastHazard* { return t.CreateHazardOf<ObsMine>(p); }},
            {"ObsBoom", "PushBom",
                [](HazardTest& t, Vector2 p) -> BlastHazard* { return t.CreateHazardOf<ObsBoom>(p); }},
        };
    }
};

} // namespace

TEST_F(BlastTest, FirstLimbContactLogsPushesFlashesAndRemovesTheBlast)
{
    for (const BlastKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // Without this, the "MinBom" logged in the ObsTNT round would satisfy the check in the
        // ObsMine round.
        engine::Debug::ClearBuffer();
        BlastHazard* blast = Create(kind, {10.0f, 0.0f}, 30);
        // Taken before the contact: the Ref turns false once the object is gone, while the raw
        // blast pointer would dangle.
        Ref<GameObject> hazard = &blast->gameObject();
        engine::Rigidbody2D* limb = CreateLimb("Limb", {13.0f, 4.0f}, 2.0f);

        blast->OnCollisionEnter2D(ContactWith(limb->gameObject()));

        EXPECT_TRUE(engine::Debug::Contains(kind.logText));
        // (3, 4) units off the blast, times 30, over 2 kg.
        EXPECT_NEAR(limb->Velocity().x, 45.0f, 1e-3f);
        // No frame has run since the contact, so the handler itself must have changed the
        // velocity.
        EXPECT_NEAR(limb->Velocity().y, 60.0f, 1e-3f);
        ASSERT_EQ(EffectCount(), 1);
        world.Frames(1);
        EXPECT_FALSE(hazard);
        // The flash outlives its hazard, but must have removed itself by the end of this second.
        world.Step(1.0);
        EXPECT_EQ(EffectCount(), 0);
        engine::Destroy(&limb->gameObject());
        world.Frames(1);
    }
}

// The push is the offset times the force over the mass, with the offset not normalized: 1 unit
// gives 1 x 10 / 1 = 10 and 2 units give 20.
TEST_F(BlastTest, PushGrowsWithTheDistanceBetweenOrigins)
{
    struct Case {
        Vector2 limbOffset;
        Vector2 velocity; ///< force 10 over 1 kg
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, {10.0f, 0.0f}}, {{2.0f, 0.0f}, {20.0f, 0.0f}}, {{0.0f, -2.0f}, {0.0f, -20.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}}, // coinciding origins: no push at all
    };
    for (const Case& c : cases) {
        // A contact uses the blast up, so each case needs a fresh one.
        BlastHazard* blast = Create(Kinds()[0], {0.0f, 0.0f}, 10);
        engine::Rigidbody2D* limb = CreateLimb("Limb", c.limbOffset, 1.0f);
        blast->OnCollisionEnter2D(ContactWith(limb->gameObject()));
        EXPECT_NEAR(limb->Velocity().x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(limb->Velocity().y, c.velocity.y, 1e-3f);
        engine::Destroy(&limb->gameObject());
        world.Frames(1);
    }
}

TEST_F(BlastTest, ContactsWithAnythingButALimbDoNothing)
{
    for (const BlastKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        engine::Debug::ClearBuffer();
        BlastHazard* blast = Create(kind, {0.0f, 0.0f}, 30);
        Ref<GameObject> hazard = &blast->gameObject();
        // The ground's top lies at y = -2 and the blast's circle ends at y = -1. The other two
        // objects also stand clear of it, so the contacts below are the ones under test.
        GameObject* ground = CreateGround({0.0f, -3.0f}, {10.0f, 2.0f});
        ObsTNT* other = CreateHazardOf<ObsTNT>({4.0f, 0.0f});
        // Built as a limb and then stripped of its marker, the crate keeps the limb layer and a
        // dynamic body. What sets it apart is the missing IHealth_Player component.
        engine::Rigidbody2D* crate = CreateLimb("Crate", {-3.0f, 0.0f});
        engine::Destroy(crate->GetComponent<FakeLimb>());
        world.Frames(1);

        blast->OnCollisionEnter2D(ContactWith(*ground));
        blast->OnCollisionEnter2D(ContactWith(other->gameObject()));
        blast->OnCollisionEnter2D(ContactWith(crate->gameObject()));
        // Gives a wrongly requested removal time to take effect before the hazard is checked.
        world.Frames(2);

        EXPECT_TRUE(hazard);
        EXPECT_EQ(EffectCount(), 0);
        EXPECT_FALSE(engine::Debug::Contains(kind.logText));
        EXPECT_EQ(crate->Velocity(), Vector2{});
        engine::Destroy(hazard.Get());
        engine::Destroy(ground);
        engine::Destroy(&other->gameObject());
        engine::Destroy(&crate->gameObject());
        world.Frames(1);
    }
}

TEST_F(BlastTest, ALimbRunningIntoTntIsThrownBack)
{
    BlastHazard* tnt = Create(Kinds()[0], {10.0f, 0.0f}, 40);
    Ref<GameObject> hazard = &tnt->gameObject();
    engine::Rigidbody2D* limb = CreateLimb("Limb", {0.0f, 0.0f}, 2.0f);
    // The box touches the circle when its centre reaches 10 - 1 - 0.5 = 8.5, after about 0.21 s,
    // well inside the half second below. The offset is then about -1.5, so the push is about -1.5
    // x 40 / 2 = -30.
    limb->SetVelocity({40.0f, 0.0f});

    world.Step(0.5);

    EXPECT_TRUE(engine::Debug::Contains("MinBom"));
    EXPECT_FALSE(hazard);
    // A plain bounce would send it back at a sixth of its speed; the blast throws it hard.
    EXPECT_LT(limb->Velocity().x, -20.0f);
}

TEST_F(BlastTest, ExplodePushesBodiesOnItsLayersWithinItsRadiusForOneStep)
{
    // Two hazards share Explode: a blast and the saw.
    const std::function<void(float, int, int)> triggers[] = {
        [this](float radius, int force, int layers) {
            BlastHazard* blast = CreateHazardOf<ObsMine>({0.0f, 0.0f});
            blast->fieldofInpact = radius;
            blast->force = force;
            // A bit mask rather than a layer number: layer 6 is passed in as 1 << 6.
            blast->layerToHit = layers;
            blast->effect = &effect;
            blast->Explode();
        },
        [this](float radius, int force, int layers) {
            ObsSaw* saw = CreateHazardOf<ObsSaw>({0.0f, 0.0f});
            saw->fieldofInpact = radius;
            saw->force = force;
            saw->layerToHit = layers;
            saw->effect = &effect;
            saw->Explode();
        },
    };
    for (const auto& trigger : triggers) {
        engine::Debug::ClearBuffer();
        // Each bystander fails one condition: OtherLayer is 3 units away, inside the radius of 5
        // but off the mask, while Far is on the right layer but 8 units away.
        engine::Rigidbody2D* near = CreateLimb("Near", {3.0f, 0.0f}, 1.0f);
        engine::Rigidbody2D* otherLayer = CreateLimb("OtherLayer", {0.0f, 3.0f}, 1.0f);
        otherLayer->gameObject().SetLayer(0);
        engine::Rigidbody2D* far = CreateLimb("Far", {-8.0f, 0.0f}, 1.0f);
        world.Frames(1);

        trigger(5.0f, 100, 1 << kLimbLayer);
        // Counted after the trigger, while the hazard is still a root awaiting removal, hence one
        // less two frames later.
        const std::size_t before = engine::Engine::Current().Roots().size();
        world.Frames(2); // one physics step of 0.02 s

        // A force of (3, 0) x 100 for one 0.02 s step on 1 kg, less a little linear drag.
        EXPECT_NEAR(near->Velocity().x, 6.0f, 0.1f);
        EXPECT_EQ(otherLayer->Velocity(), Vector2{});
        EXPECT_EQ(far->Velocity(), Vector2{});
        EXPECT_EQ(engine::Engine::Current().Roots().size(), before - 1); // the hazard is gone
        EXPECT_EQ(EffectCount(), 0);
        EXPECT_FALSE(engine::Debug::Contains("MinBom"));
        // Three frames last 0.05 s and hold at least two more physics steps. A force that stayed
        // on would add about 6 in each.
        world.Frames(3);
        EXPECT_NEAR(near->Velocity().x, 6.0f, 0.1f); // a force, not a lasting push
        for (auto* body : {near, otherLayer, far}) {
            engine::Destroy(&body->gameObject());
        }
        world.Frames(1);
    }
}

namespace {

// Reduced motion keeps a blast's bang and drops its flash: the effect's shapes, also its
// children's, are switched off and its sound still plays.
TEST(ReducedMotionEffects, TheFlashIsHeardButNotSeen)
{
    testing_support::TestWorld world;
    engine::RegisterRenderComponents();
    engine::RegisterAudioComponents();
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::PlayerPrefs::Attach(store.get());
    // The child shape shows that the switch reaches below the root object.
    const engine::Template flash{nlohmann::json::parse(R"({
        "name": "Flash",
        "components": [{"type": "ShapeRenderer", "kind": "Circle"}, {"type": "AudioSource", "playOnAwake": false}],
        "children": [{"name": "Core", "components": [{"type": "ShapeRenderer", "kind": "Circle"}]}]
    })"),
        "test/flash.json"};
    // Full motion goes first as the control: the same template must show its shapes there, or
    // finding them off later would prove nothing.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        // Set before the spawn, because the test inspects the fresh copy without running a frame.
        GameData::ReduceMotion(reduced);
        GameObject* copy = HazardKit::SpawnEffect(&flash, {0.0f, 0.0f}, nullptr, 1.0f);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetComponent<engine::ShapeRenderer>()->Enabled(), !reduced);
        EXPECT_EQ(
            copy->transform().Find("Core")->gameObject().GetComponent<engine::ShapeRenderer>()->Enabled(), !reduced);
        ASSERT_NE(copy->GetComponent<engine::AudioSource>(), nullptr);
        EXPECT_TRUE(copy->GetComponent<engine::AudioSource>()->Enabled());
        engine::Destroy(copy);
        world.Frames(1);
    }
    // The store is freed when the test returns, so the raw pointer has to be withdrawn first.
    engine::PlayerPrefs::Attach(nullptr);
}

} // namespace
