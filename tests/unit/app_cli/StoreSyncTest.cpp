#include "app/lib/StoreSync.h"

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A store in a fresh folder, and the bulk copy a sync makes of it: the database file alone, as
// the browser keeps the folder between two syncs.
class StoreSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "td-sync-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::string error;
        store = engine::KeyValueStore::Open({folder / "store.db"}, &error);
        ASSERT_NE(store, nullptr) << error;
    }
    void TearDown() override
    {
        store.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The copy as the latest sync left it.
    std::unique_ptr<engine::KeyValueStore> Copy() const
    {
        return engine::KeyValueStore::Open({folder / "copy" / "store.db"}, nullptr);
    }

    fs::path folder;
    std::unique_ptr<engine::KeyValueStore> store;
    int copies = 0;
    app::StoreSync sync{[this] {
        ++copies;
        fs::create_directories(folder / "copy");
        fs::copy_file(folder / "store.db", folder / "copy" / "store.db", fs::copy_options::overwrite_existing);
    }};
};

TEST_F(StoreSyncTest, AFrameThatCommittedStartsOneCopyOfTheWholeStoreAndNoneOverlap)
{
    sync.AfterFrame(*store);
    EXPECT_EQ(copies, 0) << "nothing committed, nothing to copy";

    // Three writes in one frame: one copy, holding all three.
    store->SetInt("Coin", 100);
    store->SetInt("Coin", 250);
    store->SetString("name", "YOU");
    sync.AfterFrame(*store);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(sync.Syncing());
    EXPECT_EQ(Copy()->GetInt("Coin"), 250);
    EXPECT_EQ(Copy()->GetString("name"), "YOU");

    // A write while the copy is under way waits for it to end, then goes in the next one.
    store->SetInt("Coin", 400);
    sync.AfterFrame(*store);
    sync.AfterFrame(*store);
    EXPECT_EQ(copies, 1);
    EXPECT_FALSE(sync.UpToDate(*store));
    sync.Finished(true);
    EXPECT_FALSE(sync.UpToDate(*store));
    sync.AfterFrame(*store);
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(Copy()->GetInt("Coin"), 400);
    sync.Finished(true);
    EXPECT_TRUE(sync.UpToDate(*store));

    sync.AfterFrame(*store);
    EXPECT_EQ(copies, 2) << "no commit since the last copy";
    EXPECT_EQ(sync.Started(), 2u);
}

TEST_F(StoreSyncTest, FailedCopiesWarnOncePerSpellAndTheNextCommitTriesAgain)
{
    const std::uint64_t since = engine::Debug::LastSequence();
    const auto warnings = [since] {
        int count = 0;
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(since)) {
            count += entry.level == engine::LogLevel::Warning
                && entry.text.find("cannot be written to the browser's storage: quota") != std::string::npos;
        }
        return count;
    };
    for (int coin = 1; coin <= 2; ++coin) {
        store->SetInt("Coin", coin);
        sync.AfterFrame(*store);
        sync.Finished(false, "quota");
    }
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(warnings(), 1);
    store->SetInt("Coin", 3);
    sync.AfterFrame(*store);
    sync.Finished(true);
    EXPECT_TRUE(sync.UpToDate(*store));
    EXPECT_EQ(Copy()->GetInt("Coin"), 3);
}

} // namespace
