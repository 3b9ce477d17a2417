// game.log rotates, so a long run (or many launches on one data folder) keeps a bounded log.
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Binary mode returns the bytes unchanged, with no line-end translation; a missing file reads as
// an empty string.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogFileRotationTest : public ::testing::Test {
protected:
    LogFileRotationTest()
    {
        std::random_device device;
        m_folder = std::filesystem::temp_directory_path()
            / ("td-log-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(m_folder);
        engine::Debug::SetConsoleEnabled(false);
    }
    ~LogFileRotationTest() override
    {
        // The log's settings are static and outlive the fixture, so the file is let go and the
        // default limits put back for the next test. Detaching comes before the removal because
        // Windows does not normally delete an open file.
        engine::Debug::DetachFile();
        engine::Debug::SetFileRotation(engine::Debug::kFileRotateBytes, engine::Debug::kFileKeptCopies);
        engine::Debug::SetConsoleEnabled(true);
        // With an error_code, remove_all reports a failure without throwing, as a destructor must
        // not throw.
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    std::filesystem::path File(const char* suffix = "") const { return m_folder.string() + "/game.log" + suffix; }

    std::filesystem::path m_folder;
};

TEST_F(LogFileRotationTest, TheLogRotatesThroughThreeFilesAndKeepsTheNewestLines)
{
    constexpr std::uintmax_t kLimit = 4000;
    ASSERT_TRUE(engine::Debug::AttachFile(File()));
    engine::Debug::SetFileRotation(kLimit, 3);
    // The text alone is about 22,000 bytes, more than three files of 4000 can hold, so the oldest
    // lines have to be dropped.
    for (int i = 0; i < 1000; ++i) {
        engine::Debug::Log("line " + std::to_string(i) + " of a long run");
    }
    for (const char* suffix : {"", ".1", ".2"}) {
        ASSERT_TRUE(std::filesystem::exists(File(suffix))) << suffix;
        // The limit counts the stamp and level by their usual length; a few bytes over is allowed.
        EXPECT_LE(std::filesystem::file_size(File(suffix)), kLimit + 100) << suffix;
    }
    // The 3 given to SetFileRotation counts game.log itself, so the last copy is .2.
    EXPECT_FALSE(std::filesystem::exists(File(".3")));
    const std::string newest = ReadText(File());
    EXPECT_NE(newest.find("line 999 of a long run\n"), std::string::npos);
    EXPECT_NE(ReadText(File(".1")).find("[info] line "), std::string::npos);
}

TEST_F(LogFileRotationTest, AFileAlreadyPastTheLimitIsRotatedAtTheNextLine)
{
    const std::string earlier(5000, 'x');
    // The temporary stream closes at the end of this statement, so all 5000 bytes are on disk
    // before AttachFile opens the file.
    std::ofstream(File(), std::ios::binary) << earlier;
    engine::Debug::SetFileRotation(4000, 3);
    ASSERT_TRUE(engine::Debug::AttachFile(File()));
    engine::Debug::Log("after the restart");
    // The old text moves whole, with the new line only in the fresh file: rotation comes before
    // the write.
    EXPECT_EQ(ReadText(File(".1")), earlier);
    EXPECT_NE(ReadText(File()).find("after the restart"), std::string::npos);
    EXPECT_LT(std::filesystem::file_size(File()), 200u);
}

} // namespace
