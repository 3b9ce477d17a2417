/*
 * Checks what a collision of a ragdoll part sets off: whether it is hard enough to count, and what
 * it then pays, plays, shows and adds to the totals. CreatePart builds a part and lets it start,
 * and Hit gives it an exact speed and calls the contact handler directly, so no physics step comes
 * between the speed and the rule. Results are read from GameManager, GameData and the audio
 * objects. One test drops a body on real ground instead, to pin the speed a delivered contact
 * sees.
 */
#include "PlayFixture.h"

#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Image.h"
#include "game/play/BodyAdd.h"
#include "game/play/BodyCollision.h"
#include "game/shell/GameData.h"

namespace {

/// One ragdoll part of zone `body`: a kinematic box (so a test sets its speed exactly) with a
/// skin sprite and a bone, started (so frozen), then released.
class PartTest : public PlayTest {
public:
    // Plain pointers into the built objects, filled by CreatePart; nothing here deletes them.
    struct Part {
        BodyCollision* detector;
        engine::Rigidbody2D* body;
        engine::ShapeRenderer* skin;
        engine::GameObject* bone;
    };

    // The default mass goes with kThresholdSpeed: 0.5 * 1300 * 10 * 10 = 65000. Changing one
    // without the other moves the tests off the exact edge.
    Part CreatePart(BodyPlayer zone, float mass = 1300.0f)
    {
        Part part{};
        world.Engine().BuildDeferred([&] {
            engine::GameObject* object = engine::GameObject::Create("Part");
            object->SetLayer(kLimbLayer);
            part.body = object->AddComponent<engine::Rigidbody2D>();
            part.body->SetBodyType(engine::RigidbodyType2D::Kinematic);
            part.body->SetMass(mass);
            object->AddComponent<engine::BoxCollider2D>();
            part.detector = object->AddComponent<BodyCollision>();
            part.detector->body = zone;
            part.skin = engine::GameObject::Create("skin", &object->transform())->AddComponent<engine::ShapeRenderer>();
            // The channels differ from one another so that a test can tell a change of alpha alone
            // from a change of the whole colour.
            part.skin->color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
            part.bone = engine::GameObject::Create("bone", &object->transform());
            part.detector->sprObj = {part.skin};
            part.detector->bone = {part.bone};
        });
        // This frame runs the detector's start, which freezes the body and hides the bone. The
        // next line undoes only the freeze, so the bone stays hidden until a hard impact shows it.
        world.Frames(1);
        part.body->SetConstraints(engine::RigidbodyConstraints2D::None);
        return part;
    }

    /// A contact as the physics delivers it; the rule reads only the part's own speed.
    static void Hit(const Part& part, float speed)
    {
        part.body->SetVelocity({speed, 0.0f});
        part.detector->OnCollisionEnter2D(engine::Collision2D{});
    }

    static constexpr float kThresholdSpeed = 10.0f; ///< units/s: 1300 kg at 10 units/s is exactly 65000
};

// Builds its own part because CreatePart lifts the freeze before it returns, and the freeze is
// what is checked here.
TEST_F(PartTest, StartFreezesThePartHidesItsBonesAndSetsTheThreshold)
{
    GameManager& manager = CreateGameManager();
    (void)manager;
    BodyCollision* detector = nullptr;
    engine::GameObject* bone = nullptr;
    engine::Rigidbody2D* body = nullptr;
    world.Engine().BuildDeferred([&] {
        engine::GameObject* object = engine::GameObject::Create("Part");
        body = object->AddComponent<engine::Rigidbody2D>();
        object->AddComponent<engine::BoxCollider2D>();
        detector = object->AddComponent<BodyCollision>();
        // A deliberately different value: reading 65000 afterwards proves that the start
        // overwrites whatever was configured.
        detector->breakEnergy = 5.0f;
        bone = engine::GameObject::Create("bone", &object->transform());
        detector->bone = {bone};
    });
    // Half a second gives an unfrozen body time to fall, so the unchanged position below shows
    // that the freeze really holds.
    world.Step(0.5);

    EXPECT_EQ(detector->rb.Get(), body);
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints2D::FreezeAll);
    EXPECT_EQ(body->Position(), engine::Vector2{});
    EXPECT_FALSE(bone->ActiveSelf());
    EXPECT_FLOAT_EQ(detector->breakEnergy, 65000.0f);
}

TEST_F(PartTest, KineticEnergyIsHalfTheMassTimesTheSquaredSpeed)
{
    const Part part = CreatePart(BodyPlayer::Head);
    // Both axes are set so that the energy has to use the full speed: 6 * 6 + 8 * 8 = 100, which
    // gives 65000 for 1300 kg.
    part.body->SetVelocity({6.0f, 8.0f});
    EXPECT_FLOAT_EQ(BodyCollision::KineticEnergy(part.body), 0.5f * 1300.0f * 100.0f);
    // A missing body counts as zero energy rather than being an error.
    EXPECT_FLOAT_EQ(BodyCollision::KineticEnergy(nullptr), 0.0f);
}

// One speed with the coins and the number of counted impacts it must lead to.
struct ThresholdCase {
    float speed;
    int coins;
    int impacts;
};

class ThresholdTest : public PartTest, public ::testing::WithParamInterface<ThresholdCase> { };

TEST_P(ThresholdTest, AHardImpactStartsAtExactlyTheThreshold)
{
    GameManager& manager = CreateGameManager();
    const Part part = CreatePart(BodyPlayer::Head);
    Hit(part, GetParam().speed);

    EXPECT_EQ(manager.coinInGame, GetParam().coins);
    EXPECT_EQ(GameData::ScorceData(), GetParam().impacts);
    // The start hid the bone, so finding it active means that this hit showed it.
    EXPECT_EQ(part.bone->ActiveSelf(), GetParam().impacts > 0);
}

// 9.999 units/s gives about 64987, just short of 65000, and counts for nothing. Exactly 10 does
// count, so the limit itself is included. 30 units/s carries nine times the threshold energy yet
// pays the same 6 coins: the payment does not grow with the energy.
INSTANTIATE_TEST_SUITE_P(Energy, ThresholdTest,
    ::testing::Values(
        ThresholdCase{9.999f, 0, 0}, ThresholdCase{PartTest::kThresholdSpeed, 6, 1}, ThresholdCase{30.0f, 6, 1}));

TEST_F(PartTest, EachPartSumsTheEnergyOfItsHardImpactsUntilTheDiagramsAreCleared)
{
    GameManager& manager = CreateGameManager();
    const Part head = CreatePart(BodyPlayer::Head);
    const Part shin = CreatePart(BodyPlayer::LowerLegRight);
    Hit(head, 20.0f); // 1300 kg at 20 units/s: 260000
    Hit(head, 10.0f); // just at the threshold: 65000
    Hit(shin, 9.999f); // below it: not a hard impact, no energy
    // The numeric value of a zone is its index in impactEnergy, so reordering the enumeration also
    // moves the sums.
    const auto at = [&](BodyPlayer part) { return manager.impactEnergy[static_cast<std::size_t>(part)]; };
    EXPECT_FLOAT_EQ(at(BodyPlayer::Head), 325000.0f);
    EXPECT_FLOAT_EQ(at(BodyPlayer::LowerLegRight), 0.0f);
    // 0.5 * 1300 * 30 * 30 = 585000. The sum equals this hit alone, which confirms that the
    // earlier soft hit left nothing behind.
    Hit(shin, 30.0f);
    EXPECT_FLOAT_EQ(at(BodyPlayer::LowerLegRight), 585000.0f);
    EXPECT_FLOAT_EQ(at(BodyPlayer::Body1), 0.0f);
    // Clears the energy sums along with the diagrams; no diagram image is wired in this test, so
    // the reset has to cope without them.
    manager.ResetImageBody();
    EXPECT_FLOAT_EQ(at(BodyPlayer::Head), 0.0f);
    EXPECT_FLOAT_EQ(at(BodyPlayer::LowerLegRight), 0.0f);
}

// Separates what repeats from what happens once per part: coins, the impact count and the cry come
// with each hard hit, while the percentage and the zone tally move only on the first.
TEST_F(PartTest, EveryHardImpactPaysAndCriesButOnlyTheFirstTallies)
{
    GameManager& manager = CreateGameManager();
    AudioManager& audio = CreateAudio();
    engine::Text* percent = CreateLabel("txtPercent");
    manager.txtPercent = percent;
    engine::Text* coins = CreateLabel("txtCoinInGame");
    manager.txtCoinInGame = coins;
    world.Frames(1);
    const Part part = CreatePart(BodyPlayer::Head);

    Hit(part, 20.0f);
    EXPECT_EQ(PlayingSources(audio), 1);
    EXPECT_EQ(percent->text, "10%");
    EXPECT_EQ(coins->text, "6");
    EXPECT_TRUE(part.detector->isColision);
    // The first hit fades the skin from alpha 1.0 to 0.3 and keeps its colour, as the unchanged
    // blue channel shows.
    EXPECT_FLOAT_EQ(part.skin->color.a, 0.3f);
    EXPECT_FLOAT_EQ(part.skin->color.b, 0.6f);

    // Silences the first cry, so that the two playing sources counted below can only come from the
    // two later hits.
    for (auto source : audio.listFxSound) {
        source->Stop();
    }
    Hit(part, 20.0f);
    Hit(part, 20.0f);
    EXPECT_EQ(PlayingSources(audio), 2) << "later hits cry too";
    // Three hits at 6 coins make 18 and three impacts, while the percentage stays at 10 and the
    // head tally at 1.
    EXPECT_EQ(manager.coinInGame, 18);
    EXPECT_EQ(coins->text, "18");
    EXPECT_EQ(GameData::ScorceData(), 3);
    EXPECT_EQ(manager.valuePercent, 10);
    EXPECT_EQ(manager.aHead, 1);
}

// Fills both audio sources before the hit, then checks that the new sounds are played over the
// busy ones.
TEST_F(PartTest, AHardHitIsHeardEvenWhenEverySourceIsBusyAndTheCoinTickRisesWithTheCombo)
{
    CreateGameManager();
    AudioManager& audio = CreateAudio(2);
    audio.coin = engine::AssetDatabase::Instance().Load<engine::AudioClip>("sounds/coin");
    ASSERT_NE(audio.coin, nullptr);
    world.Frames(1);
    for (auto source : audio.listFxSound) {
        source->PlayOneShot(audio.ground2); // both sources busy
    }
    const Part part = CreatePart(BodyPlayer::UpLegLeft);
    // Voices are counted instead of sources: with both sources already playing, a count of busy
    // sources could not rise, whereas overlapping one-shots add voices.
    const engine::AudioSystem& voices = *world.Engine().GetSystem<engine::AudioSystem>();
    const std::size_t before = voices.PlayingVoiceCount();

    Hit(part, 20.0f);

    EXPECT_EQ(voices.PlayingVoiceCount(), before + 2)
        << "the coin tick and the cry overlap on the busy sources instead of being lost";
    // Higher is shorter: each combo step plays the tick faster, and the steps stop at the top.
    EXPECT_EQ(audio.CoinAtPitch(0), audio.coin);
    EXPECT_LT(audio.CoinAtPitch(1)->Length(), audio.coin->Length());
    EXPECT_LT(audio.CoinAtPitch(4)->Length(), audio.CoinAtPitch(1)->Length());
    // Steps past the last one return the same clip as the last, so a long combo keeps the top
    // pitch and does not run out of range.
    EXPECT_EQ(audio.CoinAtPitch(AudioManager::kCoinPitchSteps + 5), audio.CoinAtPitch(AudioManager::kCoinPitchSteps));
}

// The zone used here marks no diagram and adds no percentage, as the zone table further down
// shows, yet its hits still pay.
TEST_F(PartTest, EachImpactPaysCoinUpPlusOneAndPopsALabel)
{
    GameManager& manager = CreateGameManager();
    manager.coinTemplate = engine::AssetDatabase::Instance().Load<engine::Template>("play/coin");
    // With CoinUp set to 9, one hit pays 9 + 1 = 10. It has to be set before the hit that pays.
    GameData::CoinUp(9);
    const Part part = CreatePart(BodyPlayer::Body2);
    part.body->SetPosition({3.0f, 4.0f});

    Hit(part, 20.0f);

    EXPECT_EQ(manager.coinInGame, 10);
    // The popped label is a child of the manager, not of the part, but it appears at the part's
    // position. It is gone again within 0.6 seconds.
    engine::Transform* coin = manager.transform().Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Position(), (engine::Vector2{3.0f, 4.0f}));
    world.Step(0.6);
    EXPECT_EQ(manager.transform().Find("Coin"), nullptr);
}

// One zone with the images its first hard hit must mark, the percentage and the four tallies. The
// images are pointers to members of GameManager, so the table can name them before a manager
// exists.
struct ZoneCase {
    BodyPlayer zone;
    std::vector<engine::Ref<engine::Image> GameManager::*> redImages;
    int percent;
    int head, body, hand, leg;
};

class ZoneTest : public PartTest, public ::testing::WithParamInterface<ZoneCase> {
public:
    /// Every diagram image, white, wired into the manager.
    void WireDiagrams(GameManager& manager)
    {
        // Wires only the images of the first diagram. Their colour is not set here: the tests rely
        // on a new image being white.
        for (auto field : AllImages()) {
            engine::Image* image = engine::GameObject::Create("image")->AddComponent<engine::Image>();
            manager.*field = image;
        }
    }
    // The order must match SecondDiagram entry for entry, because the zone test pairs the two
    // lists by index. A new image goes into both lists at the same place.
    static std::vector<engine::Ref<engine::Image> GameManager::*> AllImages()
    {
        return {&GameManager::head, &GameManager::UpHandLeft, &GameManager::UpHandRight, &GameManager::LowHandLeft,
            &GameManager::LowHandRight, &GameManager::UpLegLeft, &GameManager::UpLegRight, &GameManager::LowLegLeft,
            &GameManager::LowLegRight, &GameManager::handleft, &GameManager::handRight, &GameManager::legLeft,
            &GameManager::legRight, &GameManager::body1, &GameManager::body2};
    }
    static std::vector<engine::Ref<engine::Image> GameManager::*> SecondDiagram()
    {
        return {&GameManager::head_1, &GameManager::UpHandLeft_1, &GameManager::UpHandRight_1,
            &GameManager::LowHandLeft_1, &GameManager::LowHandRight_1, &GameManager::UpLegLeft_1,
            &GameManager::UpLegRight_1, &GameManager::LowLegLeft_1, &GameManager::LowLegRight_1,
            &GameManager::handleft_1, &GameManager::handRight_1, &GameManager::legLeft_1, &GameManager::legRight_1,
            &GameManager::body1_1, &GameManager::body2_1};
    }
};

TEST_P(ZoneTest, AFirstHardImpactMarksItsZoneOnBothDiagrams)
{
    const ZoneCase& c = GetParam();
    GameManager& manager = CreateGameManager();
    WireDiagrams(manager);
    const auto first = AllImages();
    const auto second = SecondDiagram();
    for (std::size_t i = 0; i < first.size(); ++i) {
        manager.*second[i] = engine::GameObject::Create("image_1")->AddComponent<engine::Image>();
    }
    const Part part = CreatePart(c.zone);

    Hit(part, 20.0f);

    for (std::size_t i = 0; i < first.size(); ++i) {
        // One list serves both diagrams: a marked image turns red on the first and its partner
        // turns green on the second. Unlisted images must stay white, so a stray mark also fails.
        const bool marked = std::find(c.redImages.begin(), c.redImages.end(), first[i]) != c.redImages.end();
        EXPECT_EQ((manager.*first[i])->color, marked ? engine::Color::Red() : engine::Color::White()) << i;
        EXPECT_EQ((manager.*second[i])->color, marked ? engine::Color::Green() : engine::Color::White()) << i;
    }
    EXPECT_EQ(manager.valuePercent, c.percent);
    EXPECT_EQ(manager.aHead, c.head);
    EXPECT_EQ(manager.aBody, c.body);
    EXPECT_EQ(manager.aHand, c.hand);
    EXPECT_EQ(manager.aLeg, c.leg);
    // Holds even for zones that mark nothing: the impact is counted although the percentage stays
    // at 0.
    EXPECT_EQ(GameData::ScorceData(), 1);
}

using GM = GameManager;
// Ten of the twelve zones add 10 percent. Body1 marks both body images, while Body2 and Body3 mark
// none and add nothing, so the torso is tallied once. A lower arm or leg also marks the hand or
// foot image on its side.
INSTANTIATE_TEST_SUITE_P(Zones, ZoneTest,
    ::testing::Values(ZoneCase{BodyPlayer::Head, {&GM::head}, 10, 1, 0, 0, 0},
        ZoneCase{BodyPlayer::Body1, {&GM::body1, &GM::body2}, 10, 0, 1, 0, 0},
        ZoneCase{BodyPlayer::Body2, {}, 0, 0, 0, 0, 0}, ZoneCase{BodyPlayer::Body3, {}, 0, 0, 0, 0, 0},
        ZoneCase{BodyPlayer::UpHandLeft, {&GM::UpHandLeft}, 10, 0, 0, 1, 0},
        ZoneCase{BodyPlayer::UpHandRight, {&GM::UpHandRight}, 10, 0, 0, 1, 0},
        ZoneCase{BodyPlayer::LowerHandLeft, {&GM::LowHandLeft, &GM::handleft}, 10, 0, 0, 1, 0},
        ZoneCase{BodyPlayer::LowerHandRight, {&GM::LowHandRight, &GM::handRight}, 10, 0, 0, 1, 0},
        ZoneCase{BodyPlayer::UpLegLeft, {&GM::UpLegLeft}, 10, 0, 0, 0, 1},
        ZoneCase{BodyPlayer::UpLegRight, {&GM::UpLegRight}, 10, 0, 0, 0, 1},
        ZoneCase{BodyPlayer::LowerLegLeft, {&GM::LowLegLeft, &GM::legLeft}, 10, 0, 0, 0, 1},
        ZoneCase{BodyPlayer::LowerLegRight, {&GM::LowLegRight, &GM::legRight}, 10, 0, 0, 0, 1}));

// Uses the parameterised fixture as a plain one, for its wiring helpers. GetParam must not be
// called here, since no parameter is set.
TEST_F(ZoneTest, AllTenTallyingPartsMakeAHundredPercentAndResetClearsIt)
{
    GameManager& manager = CreateGameManager();
    WireDiagrams(manager);
    engine::Text* percent = CreateLabel("txtPercent");
    engine::Text* percentWin = CreateLabel("txtPercent_1");
    manager.txtPercent = percent;
    manager.txtPercent_1 = percentWin;
    // Relies on the zones being numbered 0 to 11 without gaps. A zone added to the enumeration
    // needs a higher bound here and new totals below.
    for (int zone = 0; zone < 12; ++zone) {
        Hit(CreatePart(static_cast<BodyPlayer>(zone)), 20.0f);
    }

    EXPECT_EQ(percent->text, "100%");
    EXPECT_EQ(percentWin->text, "100%");
    EXPECT_EQ(manager.aHead, 1);
    EXPECT_EQ(manager.aBody, 1);
    EXPECT_EQ(manager.aHand, 4);
    EXPECT_EQ(manager.aLeg, 4);
    // All twelve hits pay, 12 * 6 = 72, although only 1 + 1 + 4 + 4 = 10 of them raise the
    // percentage.
    EXPECT_EQ(manager.coinInGame, 72);

    manager.ResetImageBody();
    EXPECT_EQ(percent->text, "0%");
    EXPECT_EQ(percentWin->text, "0%");
    EXPECT_EQ(manager.valuePercent + manager.aHead + manager.aBody + manager.aHand + manager.aLeg, 0);
    for (auto field : AllImages()) {
        EXPECT_EQ((manager.*field)->color, engine::Color::White());
    }
}

TEST_F(PartTest, APartWithNoBonesNoSpritesAndNoGameManagerStillCounts)
{
    const Part part = CreatePart(BodyPlayer::UpLegLeft);
    // The lists are emptied after the start, so it is the hit that meets them empty. The impact
    // count lives in GameData and therefore works without a manager.
    part.detector->sprObj.clear();
    part.detector->bone.clear();
    Hit(part, 20.0f);
    EXPECT_EQ(GameData::ScorceData(), 1);
    EXPECT_TRUE(part.detector->isColision);
}

// Contacts are delivered after the step that made them: a heavy part that lands flat and stops
// in that step is no hard impact, however fast it came down.
TEST_F(PlayTest, ALandingThatStopsThePartInItsStepIsNoHardImpact)
{
    CreateGameManager();
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    // A box 2 units high centred at -1 puts the ground's surface at y = 0. The part's box is also
    // 2 high and starts at 1.5, so it has 0.5 units to fall.
    ground->transform().SetPosition({0.0f, -1.0f});
    ground->AddComponent<engine::BoxCollider2D>()->SetSize({100.0f, 2.0f});
    BodyCollision* detector = nullptr;
    engine::Rigidbody2D* body = nullptr;
    world.Engine().BuildDeferred([&] {
        engine::GameObject* object = engine::GameObject::Create("Part");
        object->transform().SetPosition({0.0f, 1.5f});
        // Stays a dynamic body, unlike the parts from CreatePart, because here the physics itself
        // must stop it and deliver the contact.
        body = object->AddComponent<engine::Rigidbody2D>();
        body->SetMass(1000.0f);
        auto* box = object->AddComponent<engine::BoxCollider2D>();
        box->SetSize({4.0f, 2.0f});
        // Without bounce the part keeps no upward speed from the landing; a rebound could carry
        // enough energy to count.
        box->SetBounciness(0.0f);
        detector = object->AddComponent<BodyCollision>();
    });
    world.Frames(1);
    // The start in the frame before froze the body; it has to be released before the speed can
    // move it.
    body->SetConstraints(engine::RigidbodyConstraints2D::None);
    body->SetVelocity({0.0f, -15.0f}); // 112500 before the step, far above the threshold

    world.Step(0.5);

    EXPECT_EQ(GameData::ScorceData(), 0);
    EXPECT_FALSE(detector->isColision);
}

// Covers the frozen state only: no push is made, so after a full second the body must still hang
// at its starting height.
TEST_F(PlayTest, BodyAddFreezesItsBodyUntilThePush)
{
    engine::Rigidbody2D* body = nullptr;
    world.Engine().BuildDeferred([&] {
        engine::GameObject* object = engine::GameObject::Create("Extra");
        object->transform().SetPosition({0.0f, 10.0f});
        body = object->AddComponent<engine::Rigidbody2D>();
        object->AddComponent<engine::BoxCollider2D>();
        object->AddComponent<BodyAdd>();
    });
    world.Step(1.0);
    EXPECT_EQ(body->Position(), (engine::Vector2{0.0f, 10.0f}));
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints2D::FreezeAll);
}

TEST_F(PartTest, TakeDamageOnlyLogs)
{
    const Part part = CreatePart(BodyPlayer::Head);
    // The damage call leaves one log line and must not count as an impact.
    part.detector->TakeDamage(10.0f, {1.0f, 0.0f});
    EXPECT_EQ(LogCount("Dame"), 1);
    EXPECT_EQ(GameData::ScorceData(), 0);
}

} // namespace
