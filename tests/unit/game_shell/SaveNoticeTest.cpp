#include "game/shell/SaveNotice.h"

#include "engine/core/Application.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/shell/GameData.h"

#include "tests/support/FileSizeCap.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using testing_support::FileSizeCap;

/// A store on disk whose log is already past FileSizeCap, so every write fails while a cap lives.
class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "td-notice-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        engine::Application::SetIdentifier("org.tumbledown.test");
        store = engine::KeyValueStore::Open({m_folder / "store.db"}, nullptr);
        ASSERT_NE(store, nullptr);
        store->SetString("pad", std::string(FileSizeCap::kBytes + 64 * 1024, 'p'));
        engine::PlayerPrefs::Attach(store.get());
    }
    void TearDown() override
    {
        engine::PlayerPrefs::Attach(nullptr);
        store.reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    /// Coin as the file holds it, read through a connection of its own.
    int CoinOnDisk() const
    {
        const auto other = engine::KeyValueStore::Open({m_folder / "store.db"}, nullptr);
        return other ? other->GetInt("Coin_none_org.tumbledown.test", -1) : -2;
    }

    std::unique_ptr<engine::KeyValueStore> store;

private:
    fs::path m_folder;
};

TEST_F(SaveNoticeTest, ShowsOncePerBurstOfFailedWritesAndPlayKeepsItsValues)
{
    testing_support::TestWorld world;
    SaveNotice& notice = SaveNotice::Build();
    world.Frames(2);
    ASSERT_TRUE(notice.toast);
    EXPECT_FALSE(notice.toast->ActiveSelf());
    EXPECT_EQ(notice.toast->GetComponentInChildren<engine::Text>(true)->text, "progress could not be saved");

    GameData::Coin(150);
    world.Frames(1);
    EXPECT_FALSE(notice.toast->ActiveSelf()) << "a write that succeeds shows nothing";
    {
        FileSizeCap cap;
        GameData::Coin(160);
        world.Frames(1);
        EXPECT_TRUE(notice.toast->ActiveSelf());
        // The failures go on, a write every frame: the notice goes after its time and stays gone.
        for (int frame = 0; frame * testing_support::TestWorld::kFrame < SaveNotice::kShowSeconds + 0.5; ++frame) {
            GameData::Coin(GameData::Coin() + 1);
            world.Frames(1);
        }
        EXPECT_FALSE(notice.toast->ActiveSelf()) << "one notice per burst, not per write";
        EXPECT_GT(GameData::Coin(), 160) << "play reads the values it wrote";
    }
    EXPECT_EQ(CoinOnDisk(), 150);
    const int coin = GameData::Coin();
    GameData::Music(true); // the first write that commits again saves the held coins too
    EXPECT_EQ(CoinOnDisk(), coin);
    world.Step(SaveNotice::kShowSeconds);
    EXPECT_FALSE(notice.toast->ActiveSelf());

    // A new burst is a new notice. (The reads of the file above let the log be copied back
    // and start over, so it is filled past the cap again first.)
    store->SetString("pad", std::string(FileSizeCap::kBytes + 64 * 1024, 'q'));
    {
        FileSizeCap cap;
        GameData::Coin(coin + 1);
    }
    world.Frames(1);
    EXPECT_TRUE(notice.toast->ActiveSelf());
}

} // namespace
