/*
 * Checks who owns the single instance of two kinds of singleton. The audio manager registers
 * itself on waking, while the hub is registered by the first call to the accessor, which looks for
 * one in the scene and otherwise creates it. In both, a later duplicate removes its own object,
 * and a destroyed instance leaves the place free. Because removal is finished by a frame, the
 * tests step the world before looking at the result.
 */
#include "game/shell/AudioManager.h"
#include "game/shell/UIController.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

#include "tests/support/TestWorld.h"
#include "tests/unit/game_shell/ShellTestStore.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Ref;
using testing_support::TestWorld;

class SingletonTest : public ShellStoreTest {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base must be called to attach the
        // in-memory store before a test body creates its components.
        ShellStoreTest::SetUp();
        // The statics outlive each test's engine; a fresh world starts with nothing cached.
        Singleton<AudioManager>::Instance = nullptr;
        SingletonMonoBehavior<UIController>::instance = nullptr;
    }
    TestWorld world;
};

TEST_F(SingletonTest, SecondAudioManagerDestroysItsOwnObject)
{
    AudioManager* first = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    GameObject* secondObject = GameObject::Create("AudioManager (2)");
    auto* second = secondObject->AddComponent<AudioManager>();
    // A Ref turns false once its object is destroyed, so it can be tested after the frame, when
    // the raw pointer may no longer be used.
    const Ref<GameObject> secondRef(secondObject);
    EXPECT_EQ(Singleton<AudioManager>::Instance.Get(), first);
    EXPECT_FALSE(second->Enabled()) << "a duplicate must not start while its object waits to go";
    world.Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Singleton<AudioManager>::Instance.Get(), first);
}

TEST_F(SingletonTest, InstanceIsClearedWithItsObjectAndTakenByTheNextToWake)
{
    GameObject* object = GameObject::Create("AudioManager");
    object->AddComponent<AudioManager>();
    engine::Destroy(object);
    world.Frames(1);
    EXPECT_FALSE(Singleton<AudioManager>::Instance);
    AudioManager* next = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    EXPECT_EQ(Singleton<AudioManager>::Instance.Get(), next);
}

TEST_F(SingletonTest, AccessorFindsTheSceneHubOrCreatesOne)
{
    UIController* authored = GameObject::Create("Hub")->AddComponent<UIController>();
    EXPECT_FALSE(SingletonMonoBehavior<UIController>::instance) << "waking does not register";
    EXPECT_EQ(SingletonMonoBehavior<UIController>::Instance(), authored);

    engine::Destroy(&authored->gameObject());
    world.Frames(1);
    // The cached hub is gone: that counts as none, and an empty hub named after the type is made.
    UIController* created = SingletonMonoBehavior<UIController>::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject().Name(), "UIController");
    EXPECT_FALSE(created->panelHome);
    EXPECT_EQ(SingletonMonoBehavior<UIController>::Instance(), created);
}

TEST_F(SingletonTest, InactiveHubIsNotFound)
{
    GameObject* hidden = GameObject::Create("Hub");
    // Deactivated before the hub is added, so the accessor has no active hub to find and must
    // return one on another object.
    hidden->SetActive(false);
    hidden->AddComponent<UIController>();
    UIController* found = SingletonMonoBehavior<UIController>::Instance();
    EXPECT_NE(&found->gameObject(), hidden);
}

TEST_F(SingletonTest, SecondHubWakingAfterTheAccessorFoundTheFirstDestroysItself)
{
    UIController* first = GameObject::Create("UIController")->AddComponent<UIController>();
    // This call is what registers the first hub. Waking alone does not, so without it the second
    // hub would find no other instance and would have no reason to go.
    ASSERT_EQ(SingletonMonoBehavior<UIController>::Instance(), first);
    GameObject* secondObject = GameObject::Create("UIController");
    secondObject->AddComponent<UIController>();
    const Ref<GameObject> secondRef(secondObject);
    world.Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SingletonMonoBehavior<UIController>::Instance(), first);
}

TEST_F(SingletonTest, HubSetsTheTargetFrameRateAtStart)
{
    // Starts from a value other than 60 so that the change shows. Adding the hub leaves 30 in
    // place; the first frame sets 60.
    engine::Application::SetTargetFrameRate(30);
    GameObject::Create("UIController")->AddComponent<UIController>();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    world.Frames(1);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
}

} // namespace
