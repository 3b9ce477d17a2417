#include "engine/core/FileAside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FileAsideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path()
            / ("td-aside-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

// Three damaged files of one name within the same second, the last with a dangling link already
// standing at the name it would take: each keeps its bytes under a name of its own, none is lost.
TEST_F(FileAsideTest, EachDamagedFileKeepsItsBytesUnderANameOfItsOwn)
{
    const fs::path file = folder / "consent.json";
    fs::path taken[3];
    for (int i = 0; i < 3; ++i) {
        std::ofstream(file) << "damaged " << i;
        if (i == 2) {
            // Where the third would go when the first two are "<stamp>" and "<stamp>-2".
            fs::create_symlink(folder / "nowhere", taken[0].string() + "-3");
        }
        std::string reason;
        const auto aside = engine::MoveFileAside(file, &reason);
        ASSERT_TRUE(aside.has_value()) << reason;
        taken[i] = *aside;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(Text(*aside), "damaged " + std::to_string(i));
        EXPECT_EQ(aside->string().rfind(file.string() + ".corrupt-", 0), 0u) << *aside;
    }
    if (taken[1] == taken[0].string() + "-2" && taken[2].string().starts_with(taken[0].string())) { // one second
        EXPECT_EQ(taken[2], taken[0].string() + "-4") << "the dangling link's name is taken";
        EXPECT_TRUE(fs::is_symlink(taken[0].string() + "-3"));
    }
}

TEST_F(FileAsideTest, AFileThatCannotMoveSaysWhyAndStays)
{
    std::string reason;
    EXPECT_FALSE(engine::MoveFileAside(folder / "missing.json", &reason).has_value());
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(engine::MoveFileAside(folder / "missing.json", nullptr).has_value()) << "no reason asked for";
}

} // namespace
