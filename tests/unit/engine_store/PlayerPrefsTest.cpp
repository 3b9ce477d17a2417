/*
 * Exercises the static PlayerPrefs calls against in-memory KeyValueStore instances: how stored
 * values read back as bool, which store receives a call, and what happens with none attached. The
 * attached store is state shared by the whole test process, so every test sets it first.
 * PlayerPrefs is handed a raw pointer while the test keeps ownership, so a store must be detached
 * or replaced before it is destroyed.
 */
#include "engine/store/PlayerPrefs.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::KeyValueStore;
using engine::PlayerPrefs;

/// Attaches a fresh in-memory store for one test and detaches it afterwards.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = KeyValueStore::OpenInMemory();
        ASSERT_NE(m_store, nullptr);
        PlayerPrefs::Attach(m_store.get());
    }
    // Runs before the fixture's members are destroyed, so PlayerPrefs lets go of the pointer while
    // m_store is still alive.
    void TearDown() override { PlayerPrefs::Attach(nullptr); }

    std::unique_ptr<KeyValueStore> m_store;
};

TEST_F(PlayerPrefsTest, GetBoolIsTrueForAnyNonZeroInteger)
{
    struct Case {
        const char* key;
        std::optional<engine::StoreValue> stored;
        bool fallback;
        bool expected;
    };
    // The keys differ because all rows share one store. The zero row has a true fallback, so it
    // passes only if the stored 0 wins over the fallback.
    const Case cases[] = {
        {"one", std::int32_t{1}, false, true},
        {"two", std::int32_t{2}, false, true},
        {"minus one", std::int32_t{-1}, false, true},
        {"zero", std::int32_t{0}, true, false},
        {"absent, fallback true", std::nullopt, true, true},
        {"absent, fallback false", std::nullopt, false, false},
        {"float one", 1.0f, false, false},
        {"string one", std::string("1"), false, false},
    };
    for (const Case& c : cases) {
        // A row with nullopt writes nothing, which leaves its key absent.
        if (c.stored) {
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::int32_t>) {
                        PlayerPrefs::SetInt(c.key, value);
                    } else if constexpr (std::is_same_v<T, float>) {
                        PlayerPrefs::SetFloat(c.key, value);
                    } else {
                        PlayerPrefs::SetString(c.key, value);
                    }
                },
                *c.stored);
        }
        EXPECT_EQ(PlayerPrefs::GetBool(c.key, c.fallback), c.expected) << c.key;
    }
}

TEST_F(PlayerPrefsTest, CallsGoToTheAttachedStore)
{
    PlayerPrefs::SetInt("Coin", 5);
    PlayerPrefs::SetFloat("ValueFar", 0.25f);
    PlayerPrefs::SetString("day", "2024-03-01");
    EXPECT_EQ(&PlayerPrefs::Current(), m_store.get());
    EXPECT_EQ(m_store->GetInt("Coin"), 5);

    std::unique_ptr<KeyValueStore> other = KeyValueStore::OpenInMemory();
    ASSERT_NE(other, nullptr);
    PlayerPrefs::Attach(other.get());
    EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
    PlayerPrefs::SetInt("Coin", 7);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    EXPECT_FALSE(other->HasKey("Coin"));

    // Must come before the end of the test: `other` is a local and dies before TearDown runs. The
    // first store still holds 5, untouched by the 7 and the DeleteAll above.
    PlayerPrefs::Attach(m_store.get());
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("ValueFar"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("day"), "2024-03-01");
    PlayerPrefs::DeleteKey("Coin");
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", -1), -1);
    EXPECT_TRUE(PlayerPrefs::HasKey("day"));
}

TEST(PlayerPrefsUnattachedTest, ValuesLiveInMemoryWithOneWarning)
{
    PlayerPrefs::Attach(nullptr);
    PlayerPrefs::SetInt("Coin", 3);
    PlayerPrefs::SetString("name", "x");
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "x");
    EXPECT_EQ(PlayerPrefs::GetString("absent", "fallback"), "fallback");

    int warnings = 0;
    for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
        // Matching the text as well as the level keeps unrelated warnings out of the count.
        if (entry.level == engine::LogLevel::Warning && entry.text.find("no store is attached") != std::string::npos) {
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 1);
}

} // namespace
