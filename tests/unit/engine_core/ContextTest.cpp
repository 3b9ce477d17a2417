/*
 * Exercises contexts, each with its own set of services, and the scope guard that makes one of
 * them current. The static engine calls used here, such as preferences, identifier, asset root and
 * input, act on the current context, so a ScopedContext is opened before them and the results are
 * compared from another context. The later tests turn to the service registry: the order of
 * destruction, replacing a service, and making one on first use.
 */
#include "engine/core/Context.h"

#include "engine/core/Application.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/store/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Context;
using engine::ScopedContext;

struct Counter {
    int value = 0;
};

TEST(ContextTest, TwoContextsShareNothing)
{
    Context first;
    Context second;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    {
        const ScopedContext scope(first);
        first.Services().Get<Counter>().value = 7;
        // The test keeps owning the store and hands over a raw pointer, so at the end the 40 can
        // be read straight from it while the second context is current.
        engine::PlayerPrefs::Attach(store.get());
        engine::PlayerPrefs::SetInt("coins", 40);
        engine::Application::SetIdentifier("org.example.first");
        engine::AssetDatabase::Instance().SetRoot("/first/assets");
        engine::Input::SetKey(engine::KeyCode::Space, true);
        engine::Input::Latch();
        engine::Random::InitState(3);
    }
    const ScopedContext scope(second);
    // Find only looks, while Get makes a missing service; Get here would create the very Counter
    // that must be absent.
    EXPECT_EQ(second.Services().Find<Counter>(), nullptr);
    // The store attached in the first is not the second's: the second reads its own, empty one.
    EXPECT_EQ(&engine::PlayerPrefs::Current() == store.get(), false);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(engine::Application::Identifier(), "org.tumbledown.game");
    EXPECT_NE(engine::AssetDatabase::Instance().Root(), std::filesystem::path("/first/assets"));
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Space));
    EXPECT_EQ(first.Services().Get<Counter>().value, 7);
    EXPECT_EQ(store->GetInt("coins", 0), 40);
}

TEST(ContextTest, AScopeMakesItsContextCurrentAndPutsThePreviousBack)
{
    Context& outer = Context::Current();
    Context inner;
    {
        const ScopedContext scope(inner);
        EXPECT_EQ(&Context::Current(), &inner);
        {
            // Enters a context that is already further out. Leaving this scope must go back to
            // inner, the one current just before it.
            const ScopedContext again(outer);
            EXPECT_EQ(&Context::Current(), &outer);
        }
        EXPECT_EQ(&Context::Current(), &inner);
    }
    EXPECT_EQ(&Context::Current(), &outer);
}

TEST(ContextTest, AnEngineIsCurrentOnlyInTheContextItWasMadeIn)
{
    Context other;
    const ScopedContext scope(other);
    {
        engine::Engine engine;
        EXPECT_EQ(&engine::Engine::Current(), &engine);
        EXPECT_EQ(other.CurrentEngine(), &engine);
        Context third;
        // Locals go in reverse order: this scope ends first and makes other current again, so the
        // engine is destroyed in the context it was made in.
        const ScopedContext inThird(third);
        EXPECT_FALSE(engine::Engine::HasCurrent());
    }
    EXPECT_FALSE(engine::Engine::HasCurrent());
}

// Records its destruction, and what it could still reach as it went.
struct Recorder {
    // Borrowed, and written through by the destructor without a null check: set it before the
    // object dies, and keep the vector alive longer than the object.
    std::vector<std::string>* log = nullptr;
    std::string name;
    ~Recorder()
    {
        const bool pumpThere = Context::Current().Services().Find<Counter>() != nullptr;
        log->push_back(name + (pumpThere ? " (counter there)" : " (counter gone)"));
    }
};
// Two types, because the registry holds one service per type and a second of the same type
// replaces the first.
struct FirstService : Recorder { };
struct SecondService : Recorder { };

TEST(ContextTest, TeardownGoesNewestFirstWithTheOlderStillReachable)
{
    // Declared outside the block so that it outlives the context, whose teardown still writes to
    // it.
    std::vector<std::string> log;
    {
        Context context;
        // This scope ends before the context does, so the expected text relies on the context
        // being current again during its own teardown.
        const ScopedContext scope(context);
        // Registered first and therefore destroyed last, which keeps it reachable for the
        // recorders.
        context.Services().Get<Counter>();
        auto first = std::make_shared<FirstService>();
        first->log = &log;
        first->name = "first";
        context.Services().Set(first);
        auto second = std::make_shared<SecondService>();
        second->log = &log;
        second->name = "second";
        context.Services().Set(second);
        // A replacement keeps the first registration's place: it still goes after "second".
        auto replacement = std::make_shared<FirstService>();
        replacement->log = &log;
        replacement->name = "first again";
        // With the local reference gone the registry holds the only one, so the Set below destroys
        // the old service at once and logs it ahead of "second".
        first.reset();
        context.Services().Set(replacement);
        replacement.reset();
        second.reset();
    }
    const std::vector<std::string> expected
        = {"first (counter there)", "second (counter there)", "first again (counter there)"};
    EXPECT_EQ(log, expected);
}

TEST(ContextTest, GetOrMakesOnceAndMayRegisterOthersWhileMaking)
{
    Context& context = Context::Current();
    int made = 0;
    const auto make = [&] {
        ++made;
        // What a service's constructor does: reach another registered object first.
        context.Services().Get<Counter>().value = 5;
        return std::make_shared<std::string>("made");
    };
    EXPECT_EQ(context.Services().GetOr<std::string>(make), "made");
    EXPECT_EQ(context.Services().GetOr<std::string>(make), "made");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(context.Services().Get<Counter>().value, 5);
    // Setting null takes the entry out, so Find comes back empty afterwards.
    context.Services().Set<std::string>(nullptr);
    EXPECT_EQ(context.Services().Find<std::string>(), nullptr);
}

} // namespace
