/*
 * Puts rows straight into a store file with SQLite and checks what PlayerPrefs::GetInt makes of
 * them, both the number and the warnings logged. The store is opened once to create the file and
 * its table, raw SQL then fills it, and a second open serves the reads through PlayerPrefs.
 */
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"

#include "StoreTestFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

using engine::KeyValueStore;
using engine::PlayerPrefs;

using StoredIntReadTest = StoreTestFolder;

int WarningsSince(std::uint64_t mark)
{
    int warnings = 0;
    for (const engine::LogEntry& entry : engine::Debug::EntriesSince(mark)) {
        warnings += entry.level == engine::LogLevel::Warning ? 1 : 0;
    }
    return warnings;
}

// What another program, a damaged file or a hand edit leaves under a key the game reads as an
// integer: it reads as the nearest 32-bit integer, with a warning, never as its low bits.
TEST_F(StoredIntReadTest, AnEntryThatIsNotA32BitIntegerReadsAsTheNearestOne)
{
    struct Case {
        const char* key;
        int kind; ///< the store's kind column: 0 integer, 1 float, 2 string
        const char* value; ///< SQL literal
        std::int32_t reads;
        bool warns;
    };
    // 41.6 reads as 42 and 2.5 as 3, so fractions are rounded, not cut off. Text without a number
    // gives -5, the default passed to GetInt below, while ' 12 ' still counts as 12 despite its
    // blanks.
    const Case cases[] = {
        {"in range", 0, "-17", -17, false},
        {"INT_MAX", 0, "2147483647", INT_MAX, false},
        {"INT_MIN", 0, "-2147483648", INT_MIN, false},
        {"2^31", 0, "2147483648", INT_MAX, true},
        {"2^63 - 1", 0, "9223372036854775807", INT_MAX, true},
        {"-2^63", 0, "-9223372036854775808", INT_MIN, true},
        {"a real in an int entry", 0, "41.6", 42, true},
        {"a huge real in an int entry", 0, "1e300", INT_MAX, true},
        {"text in an int entry", 0, "'lots'", -5, true},
        {"digits in an int entry", 0, "' 12 '", 12, true},
        {"a float entry", 1, "2.5", 3, true},
        {"a float entry beyond the range", 1, "-3e9", INT_MIN, true},
        {"a string entry", 2, "'lots'", -5, true},
        {"a string of digits", 2, "'-40'", -40, true},
        {"a string of digits beyond 64 bits", 2, "'99999999999999999999'", INT_MAX, true},
    };
    {
        // The store opened here is a temporary that is destroyed within this statement, so it is
        // gone before SQLite opens the same file.
        std::string error;
        ASSERT_NE(KeyValueStore::Open({StoreFile()}, &error), nullptr) << error;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
        for (const Case& c : cases) {
            // The value goes in as a bare SQL literal, which is why the text cases carry their own
            // quotes.
            const std::string sql = "INSERT INTO entries (key, kind, value) VALUES ('" + std::string(c.key) + "', "
                + std::to_string(c.kind) + ", " + c.value + ")";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        }
        sqlite3_close(db);
    }
    std::string error;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open({StoreFile()}, &error);
    ASSERT_NE(store, nullptr) << error;
    PlayerPrefs::Attach(store.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Taken just before the read, so warnings from earlier cases are not counted.
        const std::uint64_t mark = engine::Debug::LastSequence();
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -5), c.reads);
        EXPECT_EQ(WarningsSince(mark), c.warns ? 1 : 0);
    }
    // PlayerPrefs was given a raw pointer, so it is detached before the local store is destroyed.
    PlayerPrefs::Attach(nullptr);
}

} // namespace
