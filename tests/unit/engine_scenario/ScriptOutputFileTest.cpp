/*
 * Checks where a script's output file may be written and what is refused, using real files in a
 * scratch folder. Each case goes through the Write helper, which opens the target under the guard,
 * writes "new" and closes, and returns the error text or nothing. The tests then read the files
 * back, because a refusal must also leave the link target, the store and its companions as they
 * were.
 */
#include "engine/scenario/ScriptOutputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::GuardedFolder;
using engine::ScriptOutputFile;

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// expected text instead of throwing.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A scratch folder with a data folder inside it that holds a store and its companions, and a
/// picture file outside it; every case aims a write somewhere in it.
class ScriptOutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests that run at the same time in separate folders.
        root = fs::temp_directory_path()
            / ("td-output-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        data = root / "data";
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(root);
        fs::create_directories(data);
        for (const char* name : {"store.db", "store.db-wal", "store.db-shm", "game.lock"}) {
            std::ofstream(data / name) << "keep " << name;
        }
        std::ofstream(root / "picture.png") << "old picture";
        // The guard judges bare names, so it also covers companions that do not exist yet, such as
        // store.db-journal, while home.png in the same folder stays writable.
        guarded = GuardedFolder{
            data, [](std::string_view name) { return name.starts_with("store.db") || name.ends_with(".lock"); }};
    }
    void TearDown() override { fs::remove_all(root); }

    /// Opens `file`, writes "new" and closes; the error when that was refused.
    std::optional<std::string> Write(const fs::path& file)
    {
        // Failures from opening and from closing come back the same way, so a caller sees one
        // error whichever step refused.
        std::string error;
        std::optional<ScriptOutputFile> output = ScriptOutputFile::Open(file, guarded, error);
        if (!output) {
            return error;
        }
        std::fputs("new", output->Stream());
        if (!output->Close(error)) {
            return error;
        }
        return std::nullopt;
    }

    void ExpectStoreUntouched()
    {
        // Each file was filled with "keep " and its own name, so contents swapped between two of
        // them would show as well.
        for (const char* name : {"store.db", "store.db-wal", "store.db-shm", "game.lock"}) {
            EXPECT_EQ(Contents(data / name), std::string("keep ") + name) << name;
        }
    }

    fs::path root;
    fs::path data;
    GuardedFolder guarded;
};

TEST_F(ScriptOutputFileTest, WritesPlainFilesMakingFoldersAndReplacingOldContents)
{
    EXPECT_EQ(Write(root / "picture.png"), std::nullopt);
    EXPECT_EQ(Contents(root / "picture.png"), "new") << "an existing file is emptied first";
    // Neither shots nor day1 exists yet; opening the file has to create both.
    EXPECT_EQ(Write(root / "shots" / "day1" / "home.png"), std::nullopt);
    EXPECT_EQ(Contents(root / "shots" / "day1" / "home.png"), "new");
    // Inside the data folder, a file that is not the store's is the script's to write.
    EXPECT_EQ(Write(data / "home.png"), std::nullopt);
    EXPECT_EQ(Contents(data / "home.png"), "new");
    ExpectStoreUntouched();
}

TEST_F(ScriptOutputFileTest, RefusesLinksTheStoreWhateverThePathAndWhatIsNotAFile)
{
    // The traps are laid before any case runs. They reach the store by a file link, a folder link
    // and a hard link, so comparing path text alone would not catch them all.
    fs::create_symlink(root / "picture.png", root / "link.png");
    fs::create_symlink(data / "store.db", root / "store-link.png");
    fs::create_symlink(root / "nowhere.png", root / "dangling.png");
    fs::create_directory_symlink(data, root / "data-link");
    fs::create_hard_link(data / "store.db", root / "hard.png");
    // Opening a pipe for writing can block until a reader appears, so the refusal must come
    // without waiting for one.
    ASSERT_EQ(::mkfifo((root / "pipe.png").c_str(), 0600), 0);
    fs::create_directories(root / "folder.png");

    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {root / "link.png", "is a symbolic link"},
        {root / "store-link.png", "is a symbolic link"},
        {root / "dangling.png", "is a symbolic link"},
        {data / "store.db", "one of the data folder's own files"},
        {data / "store.db-wal", "one of the data folder's own files"},
        {data / "store.db-shm", "one of the data folder's own files"},
        {data / "store.db-journal", "one of the data folder's own files"},
        {data / "game.lock", "one of the data folder's own files"},
        {root / "data" / ".." / "data" / "store.db", "one of the data folder's own files"},
        {root / "data-link" / "store.db-wal", "one of the data folder's own files"},
        {root / "hard.png", "one of the data folder's own files"},
        {root / "pipe.png", "is not a regular file"},
        {root / "folder.png", "cannot write"},
        {root / "shots" / "..", "names a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const std::optional<std::string> error = Write(c.file);
        ASSERT_TRUE(error.has_value());
        // Looks for a part of the message, so the wording around the reason may change freely.
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        EXPECT_NE(error->find(c.file.string()), std::string::npos) << "the message names the file: " << *error;
    }
    EXPECT_EQ(Contents(root / "picture.png"), "old picture") << "nothing was written through the link";
    EXPECT_FALSE(fs::exists(root / "nowhere.png")) << "a dangling link is not followed to create its target";
    EXPECT_FALSE(fs::exists(data / "store.db-journal")) << "a refused name is not created";
    ExpectStoreUntouched();
}

} // namespace
