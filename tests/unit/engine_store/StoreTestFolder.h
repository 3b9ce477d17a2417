/*
 * Gives a test its own scratch directory, made in SetUp and deleted in TearDown, with a path
 * inside it where a store file may go.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

/// A fresh folder under the system's temp folder for one test, removed afterwards.
class StoreTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so the pattern needs a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "td-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        // Owner rights come back first: remove_all cannot empty a folder the test left unreadable
        // or read-only.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path StoreFile() const { return m_folder / "store.db"; }

private:
    std::filesystem::path m_folder;
};
