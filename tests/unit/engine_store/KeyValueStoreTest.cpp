/*
 * Exercises the SQLite-backed key-value store: value kinds, bad files, a killed process, writes
 * that fail, checkpoints, and which thread does the disk work. Tests about persistence write
 * through one store, destroy it and open another on the same path, because closing merges the log
 * and a fresh store shows what reached the disk. Helpers work around the store to damage files,
 * run plain SQL or search the log entries. Scopes matter throughout: they decide when a store
 * closes and when a file size cap is lifted.
 */
#include "engine/store/KeyValueStore.h"

#include "RecordingVfs.h"
#include "StoreTestFolder.h"
#include "engine/log/Log.h"
#include "tests/support/FileSizeCap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::StoreOptions;
using engine::StoreValue;
using ::testing::HasSubstr;
using testing_support::FileSizeCap;

using KeyValueStoreTest = StoreTestFolder;

// A failed open is reported here with its message, but null is still returned, so callers that go
// on to use the store assert on it first.
std::unique_ptr<KeyValueStore> OpenAt(const fs::path& file, std::uint32_t checkpointPages = 1000)
{
    std::string error;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(StoreOptions{file, false, checkpointPages}, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

// Picks the setter from the kind the variant holds. The last branch takes for granted that
// anything not an int or a float is a string; std::get would throw otherwise.
void Put(KeyValueStore& store, std::string_view key, const StoreValue& value)
{
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        store.SetInt(key, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        store.SetFloat(key, *real);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

/// Floats compare by bits, so -0 differs from 0; any NaN equals any NaN.
bool SameValue(const StoreValue& a, const StoreValue& b)
{
    // The float rule applies when both sides are floats. A float against another kind falls
    // through to the variant's own comparison, which is false for differing kinds.
    const auto* x = std::get_if<float>(&a);
    const auto* y = std::get_if<float>(&b);
    if (x && y) {
        return (std::isnan(*x) && std::isnan(*y))
            || std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(*y);
    }
    return a == b;
}

std::string ReadBytes(const fs::path& file)
{
    // Binary mode keeps the bytes exact, which the comparison of a moved file with its original
    // depends on.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be opened by SQLite right after.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t count, unsigned seed)
{
    // A fixed seed yields the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

/// The files a bad store was moved to (its log and index, if any, not counted).
std::vector<fs::path> MovedAside(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The log and index are left out so that one bad store counts as one file, whether or not
        // they moved along with it.
        if (name.starts_with("store.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

bool LoggedSince(std::uint64_t sequence, engine::LogLevel level, const std::vector<std::string>& parts)
{
    // One entry has to have the level and contain all the parts; parts spread over several entries
    // do not count.
    for (const engine::LogEntry& entry : engine::Debug::EntriesSince(sequence)) {
        bool all = entry.level == level;
        for (const std::string& part : parts) {
            all = all && entry.text.find(part) != std::string::npos;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

int CountLogged(std::uint64_t sequence, engine::LogLevel level, std::string_view part)
{
    int count = 0;
    for (const engine::LogEntry& entry : engine::Debug::EntriesSince(sequence)) {
        // The conditional covers the whole && expression, so an entry adds 1 when both level and
        // text match and 0 otherwise.
        count += entry.level == level && entry.text.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

/// A value too big to pass under FileSizeCap.
std::string TooBig()
{
    return std::string(1024 * 1024, 'x');
}

void RunSql(const fs::path& file, const char* sql)
{
    // Goes to SQLite directly, past the store, to make tables the store itself would not make.
    // Without an error message stays null, which sqlite3_free accepts.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string NumberedKey(int number)
{
    // Appended rather than "k" + ..., which trips a false -Wrestrict in GCC 12 at -O2.
    std::string key = "k";
    key += std::to_string(number);
    return key;
}

/// A store with enough rows to span a dozen pages, closed so its log is merged and gone.
void WriteFullStore(const fs::path& file)
{
    // The values alone take 300 * 150 = 45,000 bytes. The store closes as the function returns, so
    // callers can damage a file that holds everything.
    std::unique_ptr<KeyValueStore> store = OpenAt(file);
    for (int i = 0; i < 300; ++i) {
        store->SetString(NumberedKey(i), std::string(150, static_cast<char>('a' + i % 26)));
    }
}

TEST_F(KeyValueStoreTest, EveryKindRoundTripsAndSurvivesReopening)
{
    // The text with a NUL gives its length, 3, since a plain literal would end at the NUL. In the
    // UTF-8 text the 'a' is written \x61 because a hex escape swallows any hex digits that follow
    // it.
    const std::vector<std::pair<std::string, StoreValue>> cases = {
        {"int zero", std::int32_t{0}},
        {"int minus one", std::int32_t{-1}},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"float tenth", 0.1f},
        {"float tiny", 1e-05f},
        {"float negative zero", -0.0f},
        {"float whole", 3.0f},
        {"float max", std::numeric_limits<float>::max()},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"float infinity", -std::numeric_limits<float>::infinity()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"string empty", std::string()},
        {"string date", std::string("2024-03-01 08:15:00")},
        {"string utf8", std::string("\xc3\x91\x61nd\xc3\xba \xe2\x9c\x93")},
        {"string with nul", std::string("a\0b", 3)},
        {"string long", std::string(100000, 'x')},
    };
    {
        // The block ends the first store before the second opens, so the later reads cannot be
        // answered from its memory.
        std::unique_ptr<KeyValueStore> store = OpenAt(StoreFile());
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : cases) {
            Put(*store, key, value);
        }
        // Reading starts after the last write, so a write that disturbed an earlier key would show
        // here.
        for (const auto& [key, value] : cases) {
            const std::optional<StoreValue> found = store->Find(key);
            ASSERT_TRUE(found) << key;
            EXPECT_TRUE(SameValue(*found, value)) << key;
        }
    }
    std::unique_ptr<KeyValueStore> reopened = OpenAt(StoreFile());
    ASSERT_NE(reopened, nullptr);
    for (const auto& [key, value] : cases) {
        const std::optional<StoreValue> found = reopened->Find(key);
        ASSERT_TRUE(found) << key;
        EXPECT_TRUE(SameValue(*found, value)) << key;
    }
}

// A key the store has read once is not read from SQLite again; whatever changes it next must
// still show on the next read, as it shows to a store opened afresh on the file.
TEST_F(KeyValueStoreTest, AKeyReadBeforeAChangeReadsTheChange)
{
    // One row: the value the key starts with, one change made through the store, and what both the
    // same store and a fresh one must then find.
    struct Case {
        const char* name;
        std::optional<std::int32_t> before; ///< the key's value when first read; nothing: absent
        std::function<void(KeyValueStore&)> change;
        std::optional<StoreValue> after;
    };
    // The last row changes a different key, so it fails if a write disturbs what is remembered
    // about "k".
    const std::vector<Case> cases = {
        {"int over int", 7, [](KeyValueStore& store) { store.SetInt("k", 8); }, StoreValue(std::int32_t{8})},
        {"int over absent", std::nullopt, [](KeyValueStore& store) { store.SetInt("k", 8); },
            StoreValue(std::int32_t{8})},
        {"float over int", 7, [](KeyValueStore& store) { store.SetFloat("k", 0.5f); }, StoreValue(0.5f)},
        {"nan over int", 7, [](KeyValueStore& store) { store.SetFloat("k", std::numeric_limits<float>::quiet_NaN()); },
            StoreValue(std::numeric_limits<float>::quiet_NaN())},
        {"text over int", 7, [](KeyValueStore& store) { store.SetString("k", "x"); }, StoreValue(std::string("x"))},
        {"deleted", 7, [](KeyValueStore& store) { store.DeleteKey("k"); }, std::nullopt},
        {"all deleted", 7, [](KeyValueStore& store) { store.DeleteAll(); }, std::nullopt},
        {"another key set", 7, [](KeyValueStore& store) { store.SetInt("other", 8); }, StoreValue(std::int32_t{7})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::error_code ignored;
        // The cases share one path, so the database, log and index of the previous case go first;
        // otherwise "int over absent" would find an old "k". The error_code overload keeps a
        // failed removal from throwing.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(StoreFile().string() + suffix, ignored);
        }
        {
            std::unique_ptr<KeyValueStore> store = OpenAt(StoreFile());
            ASSERT_NE(store, nullptr);
            if (test.before) {
                store->SetInt("k", *test.before);
            }
            // This read is what the test turns on: it makes the store remember the key, or its
            // absence, before the change.
            EXPECT_EQ(store->FindInt("k"), test.before);
            test.change(*store);
            const std::optional<StoreValue> read = store->Find("k");
            // Asserting that both agree on presence makes it valid to dereference test.after
            // whenever read holds a value.
            ASSERT_EQ(read.has_value(), test.after.has_value());
            if (read) {
                EXPECT_TRUE(SameValue(*read, *test.after));
            }
        }
        // The first store has closed by now, so this one must get the value from the file, not
        // from memory.
        std::unique_ptr<KeyValueStore> fresh = OpenAt(StoreFile());
        ASSERT_NE(fresh, nullptr);
        const std::optional<StoreValue> onFile = fresh->Find("k");
        ASSERT_EQ(onFile.has_value(), test.after.has_value());
        if (onFile) {
            EXPECT_TRUE(SameValue(*onFile, *test.after));
        }
    }
}

TEST_F(KeyValueStoreTest, AKeyReadAsAnotherKindGivesTheFallback)
{
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    // The whole float 1.0 and the string "12" are here because a lenient reader could turn them
    // into ints.
    const std::vector<std::pair<std::string, StoreValue>> stored = {
        {"int", std::int32_t{7}},
        {"float", 2.5f},
        {"whole float", 1.0f},
        {"string", std::string("12")},
    };
    for (const auto& [key, value] : stored) {
        Put(*store, key, value);
    }
    // For each key just one of the three typed finds may succeed, while HasKey is true whatever
    // the kind.
    for (const auto& [key, value] : stored) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store->HasKey(key));
        EXPECT_EQ(store->FindInt(key).has_value(), std::holds_alternative<std::int32_t>(value));
        EXPECT_EQ(store->FindFloat(key).has_value(), std::holds_alternative<float>(value));
        EXPECT_EQ(store->FindString(key).has_value(), std::holds_alternative<std::string>(value));
    }
    // Each stored value differs from the fallback asked for, so a silent conversion would show:
    // "12" read as an int would give 12, not -5.
    EXPECT_EQ(store->GetInt("string", -5), -5);
    EXPECT_EQ(store->GetInt("whole float", -5), -5);
    EXPECT_EQ(store->GetFloat("int", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("int", "none"), "none");
    EXPECT_EQ(store->GetInt("absent", 9), 9);

    // A key takes the kind of its latest write.
    store->SetString("int", "text now");
    EXPECT_FALSE(store->FindInt("int"));
    EXPECT_EQ(store->GetString("int"), "text now");
}

TEST_F(KeyValueStoreTest, KeysAreTakenLiterally)
{
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    // Each key must stay distinct: two differ by case, one is empty, some hold SQL syntax or
    // wildcards, and the last two share "nul" up to an embedded NUL. The 10 counts that NUL: 3 + 1
    // + 6.
    const std::vector<std::string> keys = {
        "Coin_none_org.tumbledown.game",
        "coin_none_org.tumbledown.game",
        "",
        " ",
        "it's",
        "x'); DELETE FROM entries; --",
        "%",
        "nul",
        std::string("nul\0inside", 10),
    };
    // Each key stores its own index, and all are written before any is read. If case were ignored,
    // the second key would overwrite the first and key 0 would read 1.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        store->SetInt(keys[i], static_cast<std::int32_t>(i));
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<std::int32_t>(i)) << keys[i];
    }
}

TEST_F(KeyValueStoreTest, DeletesStayDeletedAfterReopening)
{
    {
        std::unique_ptr<KeyValueStore> store = OpenAt(StoreFile());
        ASSERT_NE(store, nullptr);
        store->SetInt("a", 1);
        store->SetFloat("b", 2.0f);
        store->SetString("c", "3");
        // Deletes one stored key and one absent key; the neighbours "a" and "c" must survive both.
        store->DeleteKey("b");
        store->DeleteKey("never stored");
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_TRUE(store->HasKey("c"));
    }
    {
        std::unique_ptr<KeyValueStore> store = OpenAt(StoreFile());
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetInt("a"), 1);
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("c"));
        // Written after DeleteAll, so the last reopening shows that the order was kept: the old
        // keys are gone and this one remains.
        store->SetInt("after", 5);
    }
    std::unique_ptr<KeyValueStore> store = OpenAt(StoreFile());
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("after"), 5);
}

TEST_F(KeyValueStoreTest, ABadFileIsMovedAsideAndAFreshStoreStarts)
{
    // Each entry spoils a file in its own way, from bytes that are no database to sound databases
    // whose table is absent or has the wrong shape. All must end the same: the file set aside and
    // an empty store in its place.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"random bytes", [](const fs::path& file) { WriteBytes(file, RandomBytes(64 * 1024, 1)); }},
        {"short garbage", [](const fs::path& file) { WriteBytes(file, "not a database"); }},
        {"truncated",
            [](const fs::path& file) {
                WriteFullStore(file);
                // The extra 100 bytes make the cut fall inside a page. The start of the file is
                // intact, so the header alone does not give the damage away.
                fs::resize_file(file, fs::file_size(file) / 2 + 100);
            }},
        {"pages overwritten",
            [](const fs::path& file) {
                WriteFullStore(file);
                const std::string bytes = ReadBytes(file);
                // The first 4096 bytes stay, so the file still begins as a valid database and the
                // damage lies further in.
                WriteBytes(file, bytes.substr(0, 4096) + RandomBytes(bytes.size() - 4096, 2));
            }},
        {"another program's database",
            [](const fs::path& file) {
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
                // The table name matches the store's but the columns do not, so a check by name
                // alone would accept it.
                ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries (id INTEGER, note TEXT)", nullptr, nullptr, nullptr),
                    SQLITE_OK);
                sqlite3_close(db);
            }},
        // An empty file is what SQLite would take for an empty database; a store is never one.
        {"empty file", [](const fs::path& file) { WriteBytes(file, ""); }},
        {"a database without our table",
            [](const fs::path& file) {
                RunSql(file,
                    "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1, 'mine')");
            }},
        {"our table with a column more",
            [](const fs::path& file) {
                // The row 'k0' is readable under the store's own column names, so the later check
                // that "k0" is absent shows the table was not adopted.
                RunSql(file,
                    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, owner TEXT)"
                    " WITHOUT ROWID; INSERT INTO entries VALUES ('k0', 0, 5, 'someone')");
            }},
        {"our columns with the key not the primary key",
            [](const fs::path& file) { RunSql(file, "CREATE TABLE entries (key TEXT, kind INTEGER, value)"); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [name, spoil] = cases[i];
        SCOPED_TRACE(name);
        // A folder for each case keeps the count of moved files at one per case.
        const fs::path folder = Folder() / ("case" + std::to_string(i));
        const fs::path file = folder / "store.db";
        fs::create_directories(folder);
        spoil(file);
        // Taken before Open, which moves the file away from this path.
        const std::string original = ReadBytes(file);
        // Marks the end of the log so far, so an error from an earlier case cannot satisfy this
        // one.
        const std::uint64_t since = engine::Debug::LastSequence();

        std::string error;
        std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(StoreOptions{file}, &error);
        ASSERT_NE(store, nullptr) << error;
        // The truncated and overwritten files also held "k0", so finding it here would mean old
        // data leaked into the fresh store.
        EXPECT_FALSE(store->HasKey("k0"));
        store->SetInt("fresh", 1);

        const std::vector<fs::path> aside = MovedAside(folder);
        ASSERT_EQ(aside.size(), 1u);
        // Byte for byte: nothing, not even our table, was added to it before it moved.
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file differs from the bad one";
        // The error has to name both the original path and the new one, so that someone reading
        // the log can find the old data.
        EXPECT_TRUE(LoggedSince(since, engine::LogLevel::Error, {file.string(), aside[0].string()}));

        // Closes the store before the file is opened again. The second opening must accept the
        // replacement, so the count of moved files stays at one.
        store.reset();
        std::unique_ptr<KeyValueStore> again = OpenAt(file);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetInt("fresh"), 1);
        EXPECT_EQ(MovedAside(folder).size(), 1u);
    }
}

TEST_F(KeyValueStoreTest, AStoreOfOursIsKeptEvenWithoutRowsOrWithTablesBeside)
{
    // The opposite of the bad-file test: these files must be accepted where they are. In the first
    // case the temporary store is destroyed at once, which leaves a store with no rows.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"made and closed without a write", [](const fs::path& file) { OpenAt(file); }},
        {"every row deleted",
            [](const fs::path& file) {
                std::unique_ptr<KeyValueStore> store = OpenAt(file);
                store->SetInt("a", 1);
                store->DeleteAll();
            }},
        {"a table of a tool beside ours",
            [](const fs::path& file) {
                // The temporary store closes at the end of this statement, before the extra table
                // is added through a separate connection.
                OpenAt(file)->SetInt("kept", 7);
                RunSql(file, "CREATE TABLE audit (id INTEGER PRIMARY KEY, value)");
            }},
        // A launch that died while building its store file leaves only the scratch file.
        {"a scratch file left by a launch that died",
            [](const fs::path& file) { WriteBytes(file.string() + ".new", "half made"); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [name, prepare] = cases[i];
        SCOPED_TRACE(name);
        const fs::path folder = Folder() / ("case" + std::to_string(i));
        const fs::path file = folder / "store.db";
        fs::create_directories(folder);
        prepare(file);
        // Existence is tested first because OpenAt creates a missing file, and the scratch-file
        // case has to begin without one. Only the case with the extra table yields true.
        const bool hadKept = fs::exists(file) && OpenAt(file)->HasKey("kept");

        std::unique_ptr<KeyValueStore> store = OpenAt(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(MovedAside(folder).empty());
        EXPECT_EQ(store->HasKey("kept"), hadKept);
        store->SetInt("later", 2);
        store.reset();
        EXPECT_EQ(OpenAt(file)->GetInt("later"), 2);
        // Checked after a full open, write and close, so a leftover scratch file must have been
        // cleared or used up along the way.
        EXPECT_FALSE(fs::exists(file.string() + ".new"));
        EXPECT_TRUE(MovedAside(folder).empty());
    }
}

TEST_F(KeyValueStoreTest, AFolderThatCannotBeMadeIsAnError)
{
    // A plain file stands where a parent folder is needed. The other path has a 300-character
    // name, above the 255-byte limit usual for one file name.
    WriteBytes(Folder() / "plain", "a file, not a folder");
    const std::vector<fs::path> folders = {
        Folder() / "plain" / "data",
        Folder() / std::string(300, 'd'),
    };
    for (const fs::path& folder : folders) {
        std::string error;
        EXPECT_EQ(KeyValueStore::Open(StoreOptions{folder / "store.db"}, &error), nullptr);
        // Failure has to be a null store plus a message naming the folder, not an exception.
        EXPECT_THAT(error, HasSubstr(folder.string()));
    }
}

TEST_F(KeyValueStoreTest, AReadOnlyFolderIsAnError)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes through permission bits";
    }
    const fs::path folder = Folder() / "locked";
    fs::create_directories(folder);
    // The folder can be entered and listed but nothing can be created in it, so the failure comes
    // from making the store file, not from finding the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_EQ(KeyValueStore::Open(StoreOptions{folder / "store.db"}, &error), nullptr);
    EXPECT_THAT(error, HasSubstr(folder.string()));
}

TEST_F(KeyValueStoreTest, AWriteSurvivesTheAppBeingKilledRightAfterIt)
{
    const fs::path file = StoreFile();
    {
        // Leaves a closed store holding "name", so the first child has something to delete.
        std::unique_ptr<KeyValueStore> store = OpenAt(file);
        ASSERT_NE(store, nullptr);
        store->SetString("name", "before");
    }
    // Each round's number becomes the value of Coin, so a value left from an earlier round cannot
    // pass for this one's.
    for (std::int32_t round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        // The parent has no store open at this point in any round; an SQLite connection must not
        // be carried across a fork.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Calls Open directly, since a test expectation failing in the child would not reach
            // the parent's results. A failed open shows up as exit status 3.
            std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(StoreOptions{file}, nullptr);
            if (!store) {
                ::_exit(3);
            }
            // An int, a float and a delete, then SIGKILL at once. No destructor runs, so these
            // calls must have put the changes in the file or its log by the time they returned.
            store->SetInt("Coin", round);
            store->SetFloat("ValueFar", static_cast<float>(round) / 10.0f);
            store->DeleteKey("name");
            ::raise(SIGKILL);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Tells the intended kill from a child that exited by itself, whose status would otherwise
        // hide a failed open.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
        // Killed before it could close, the child left its log unmerged; reopening replays it.
        EXPECT_TRUE(fs::exists(file.string() + "-wal"));

        std::unique_ptr<KeyValueStore> store = OpenAt(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Coin"), round);
        EXPECT_EQ(store->GetFloat("ValueFar"), static_cast<float>(round) / 10.0f);
        EXPECT_FALSE(store->HasKey("name"));
        // Puts "name" back for the next child to delete. This store then closes and merges its
        // log, so the log seen in the next round is that child's own.
        store->SetString("name", "again");
    }
}

TEST_F(KeyValueStoreTest, FailedWritesAreHeldLoggedEachAndSavedByTheNextWriteThatSucceeds)
{
    std::unique_ptr<KeyValueStore> store = OpenAt(StoreFile());
    ASSERT_NE(store, nullptr);
    // Three keys, one for each kind of change to be held later: an oversized text, an int
    // overwritten repeatedly and a delete.
    store->SetString("save", "old");
    store->SetInt("Coin", 100);
    store->SetInt("gone", 1);
    EXPECT_FALSE(store->WriteHealth().failing);
    const std::uint64_t since = engine::Debug::LastSequence();

    // The first write cannot reach the disk, and it holds back every one after it, as on a
    // disk that stays full.
    constexpr int kFailingWrites = 15;
    {
        // The cap lasts until the end of the block; the checks after it run with writing possible
        // again but with nothing yet retried.
        FileSizeCap cap;
        store->SetString("save", TooBig());
        // Runs from 101 to 114, which is 14 writes. With the text before them that makes 15
        // failures.
        for (int coin = 101; coin < 100 + kFailingWrites; ++coin) {
            store->SetInt("Coin", coin);
        }
        store->DeleteKey("gone");
    }
    // The delete is one more failure on top of the 15, so 16 in all.
    const int failed = kFailingWrites + 1;
    // Play goes on with the latest values.
    EXPECT_EQ(store->GetString("save"), TooBig());
    // The last value written was 114, and reads must return it even though the disk still has 100.
    EXPECT_EQ(store->GetInt("Coin"), 100 + kFailingWrites - 1);
    EXPECT_FALSE(store->HasKey("gone"));
    const engine::StoreWriteHealth during = store->WriteHealth();
    EXPECT_TRUE(during.failing);
    // Failures are counted per write and unsaved keys per key: the 14 writes to Coin add 14
    // failures but a single key, next to "save" and "gone".
    EXPECT_EQ(during.failedWrites, std::uint64_t{failed});
    EXPECT_EQ(during.failureSpells, 1u) << "one burst, however many writes";
    EXPECT_EQ(during.unsavedKeys, 3u);
    // Every failure has its line, none is only counted.
    EXPECT_EQ(CountLogged(since, engine::LogLevel::Error, "Store write failed"), failed);
    // The text was failure 1 and the Coin writes were 2 to 15, so the final Coin line carries 15.
    EXPECT_TRUE(LoggedSince(since, engine::LogLevel::Error, {"'Coin'", "failure 15 in a row"}));
    {
        // Nothing reached the disk: the file on its own still holds the old values.
        std::unique_ptr<KeyValueStore> other = KeyValueStore::Open(StoreOptions{StoreFile()}, nullptr);
        // A second store on the same file has none of the first one's held values, so it shows
        // what was committed.
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->GetInt("Coin"), 100);
    }

    // The first write that commits brings every held value with it.
    store->SetInt("after", 1);
    EXPECT_FALSE(store->WriteHealth().failing);
    EXPECT_EQ(store->WriteHealth().unsavedKeys, 0u);
    // Recovery is logged as well, with the number of writes that failed before it.
    EXPECT_TRUE(LoggedSince(since, engine::LogLevel::Info, {"succeed again after " + std::to_string(failed)}));
    store.reset();
    {
        std::unique_ptr<KeyValueStore> reopened = OpenAt(StoreFile());
        ASSERT_NE(reopened, nullptr);
        // The held text, the latest Coin and the delete all have to be on disk, though the write
        // that succeeded was for an unrelated key.
        EXPECT_EQ(reopened->GetString("save"), TooBig());
        EXPECT_EQ(reopened->GetInt("Coin"), 100 + kFailingWrites - 1);
        EXPECT_FALSE(reopened->HasKey("gone"));
        EXPECT_EQ(reopened->GetInt("after"), 1);

        // A later burst is a new one; closing while it lasts names what is lost.
        const std::uint64_t closing = engine::Debug::LastSequence();
        // This cap outlives the reset below, so closing cannot save the value either and has to
        // report the loss.
        FileSizeCap cap;
        reopened->SetString("big", TooBig());
        // The count belongs to this store object: the burst before reopening is not included, so
        // it is 1 and not 2.
        EXPECT_EQ(reopened->WriteHealth().failureSpells, 1u);
        // Save retries what is held, and under the cap it must report failure instead of success.
        EXPECT_FALSE(reopened->Save());
        reopened.reset();
        EXPECT_TRUE(LoggedSince(closing, engine::LogLevel::Error, {"never committed", "'big'"}));
    }
    // The cap is lifted here, so the key is missing because it was lost on closing, not because it
    // cannot be read.
    EXPECT_FALSE(OpenAt(StoreFile())->HasKey("big"));
}

TEST_F(KeyValueStoreTest, ADeleteAllThatFailsHidesEverythingUntilItLands)
{
    std::unique_ptr<KeyValueStore> store = OpenAt(StoreFile());
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    // A log already past the cap: every later write fails, however small.
    store->SetString("pad", std::string(300 * 1024, 'p'));
    {
        // Both writes below are tiny and would fit under the cap by themselves; they fail because
        // of the 300 KB already in the log.
        FileSizeCap cap;
        store->DeleteAll();
        store->SetInt("c", 3);
        EXPECT_EQ(store->WriteHealth().failedWrites, 2u);
        EXPECT_FALSE(store->Save());
    }
    // The rows are still in the file at this point, so the store has to hide them itself. "c" was
    // set after the failed DeleteAll and must stay visible.
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("pad"));
    EXPECT_EQ(store->GetInt("c"), 3);
    // Save has to apply the held changes in order, the DeleteAll before "c"; the other way round
    // would erase "c" too.
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->WriteHealth().failing);
    store.reset();
    std::unique_ptr<KeyValueStore> reopened = OpenAt(StoreFile());
    EXPECT_FALSE(reopened->HasKey("a"));
    EXPECT_FALSE(reopened->HasKey("pad"));
    EXPECT_EQ(reopened->GetInt("c"), 3);
}

// What a copy of the database file alone holds: the state a browser's copy of the folder keeps
// when the log is not copied with it.
std::unique_ptr<KeyValueStore> OpenCopyOfTheFileAlone(const fs::path& file, const fs::path& folder)
{
    // Leaving out the log is the point of the copy. The copy sits in its own folder, so opening it
    // cannot touch the original store or its log.
    fs::create_directories(folder);
    fs::copy_file(file, folder / "store.db", fs::copy_options::overwrite_existing);
    return OpenAt(folder / "store.db");
}

TEST_F(KeyValueStoreTest, ACheckpointLeavesTheWholeStoreInItsFileAndCommitsCountWhatLanded)
{
    std::unique_ptr<KeyValueStore> store = OpenAt(StoreFile());
    ASSERT_NE(store, nullptr);
    // Creating and opening the store is not counted as a commit.
    EXPECT_EQ(store->Commits(), 0u);
    store->SetInt("Coin", 250);
    store->SetString("name", "YOU");
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    // Three sets and a delete, each a commit of its own.
    EXPECT_EQ(store->Commits(), 4u);
    {
        // A write that cannot land is no commit; the Save that lands it later is one.
        FileSizeCap cap;
        store->SetString("big", TooBig());
    }
    EXPECT_EQ(store->Commits(), 4u);
    // The held text is written now that the cap is gone, which raises the count from 4 to 5.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->Commits(), 5u);

    // The writes are in the log until a checkpoint: the file by itself lacks them.
    EXPECT_FALSE(OpenCopyOfTheFileAlone(StoreFile(), Folder() / "before")->HasKey("Coin"));
    // Runs in the calling thread's time: when it returns true, the file by itself has to be
    // complete.
    EXPECT_TRUE(store->Checkpoint());
    // The log may be gone or merely empty, and both count as 0. The existence test comes first
    // because file_size throws for a missing file.
    EXPECT_EQ(fs::exists(StoreFile().string() + "-wal") ? fs::file_size(StoreFile().string() + "-wal") : 0u, 0u);
    // A new folder, so nothing left beside the earlier copy can mix with this one.
    std::unique_ptr<KeyValueStore> copy = OpenCopyOfTheFileAlone(StoreFile(), Folder() / "after");
    EXPECT_EQ(copy->GetInt("Coin"), 250);
    EXPECT_EQ(copy->GetString("name"), "YOU");
    EXPECT_EQ(copy->GetString("big"), TooBig());
    EXPECT_FALSE(copy->HasKey("gone"));
    // The store writes on after it, into a fresh log.
    store->SetInt("Coin", 300);
    EXPECT_EQ(store->GetInt("Coin"), 300);
    EXPECT_EQ(store->Commits(), 6u);
}

TEST_F(KeyValueStoreTest, BackgroundCheckpointsKeepEveryWrite)
{
    const fs::path file = StoreFile();
    // 3000 writes over 500 keys give each key six writes, so most of the log is outdated values
    // that a checkpoint must not bring back.
    constexpr int kKeys = 500;
    constexpr int kWrites = 3000;
    {
        // With 16 pages instead of the default 1000, checkpoints fall due many times while the
        // writes are still going on.
        std::unique_ptr<KeyValueStore> store = OpenAt(file, 16);
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < kWrites; ++i) {
            store->SetInt(NumberedKey(i % kKeys), i);
        }
        // The thread was asked long ago; this only waits for it to have been scheduled.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The deadline turns a checkpoint that never runs into a failed expectation instead of a
        // hang.
        while (store->CheckpointsRun() == 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(store->CheckpointsRun(), 0u);
        // The last 500 writes hold the final value of each key: k0 must read 2500 and k499 must
        // read 2999.
        for (int i = kWrites - kKeys; i < kWrites; ++i) {
            ASSERT_EQ(store->GetInt(NumberedKey(i % kKeys), -1), i);
        }
    }
    // Closing must finish the merge and remove the log, so the reads below come from the database
    // file alone.
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    std::unique_ptr<KeyValueStore> store = OpenAt(file);
    ASSERT_NE(store, nullptr);
    for (int i = kWrites - kKeys; i < kWrites; ++i) {
        ASSERT_EQ(store->GetInt(NumberedKey(i % kKeys), -1), i);
    }
}

/// Copies the whole log into the database from a connection and a thread of its own, as the
/// store's checkpointer does when the writes leave it time, so the next write starts the log over.
void CheckpointEverythingElsewhere(const fs::path& file)
{
    // The join at the end makes the call synchronous: the checkpoint is over before the caller
    // writes again.
    std::thread([&file] {
        sqlite3* db = nullptr;
        // An ASSERT here leaves the lambda, not the test, so the caller goes on after the failure
        // is recorded.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // A connection finds the log on its first read; a checkpoint before it sees none.
        ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM entries", nullptr, nullptr, nullptr), SQLITE_OK);
        bool whole = false;
        int rc = SQLITE_OK;
        // Busy while the store's own checkpointer is at it; that one ends soon.
        for (int attempt = 0; attempt < 10000 && !whole; ++attempt) {
            int logFrames = 0;
            int copiedFrames = 0;
            // A passive checkpoint does not wait for other connections; it copies what it can.
            // Equal frame counts mean the whole log was copied, and anything less is tried again.
            rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
            whole = rc == SQLITE_OK && logFrames == copiedFrames;
            if (!whole) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        EXPECT_TRUE(whole) << "the log was never checkpointed whole: " << sqlite3_errstr(rc);
        sqlite3_close(db);
    }).join();
}

// The game thread writes; the disk work (syncs, and cutting back a log grown past twice the
// checkpoint size) is done on the store's own thread. Counted by which thread asked, not timed.
TEST_F(KeyValueStoreTest, TheWritingThreadNeverSyncsOrCutsTheLogAndAGrownLogIsCutBackOnceWritesPause)
{
    // Over the file system a store opens by default.
    RecordingVfs vfs(StoreOptions::kDefaultFileVfs[0] == '\0' ? nullptr : StoreOptions::kDefaultFileVfs);
    const fs::path file = StoreFile();
    // This test thread plays the part of the game thread; recorded events are compared with its
    // id.
    const std::thread::id game = std::this_thread::get_id();
    const std::string wal = file.string() + "-wal";
    {
        // 16 pages to a checkpoint, so the log is cut back past 32 pages (128 KB).
        StoreOptions options{file, false, 16};
        // Set before Open, so that the store's file operations pass through the recording layer.
        options.vfs = "recording";
        std::string openError;
        std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(options, &openError);
        ASSERT_NE(store, nullptr) << openError;
        vfs.Clear(); // opening builds and checks the file; only the writes are under test
        // The rounds write 'a' to 'e', so each value read at the end must consist of 'e'.
        for (int round = 0; round < 5; ++round) {
            // 60 commits of a page or more each: past the cut-back size. The first one of each
            // round after the first starts the log over, which is when SQLite's writer syncs it
            // and, with a journal size limit, cuts it.
            for (int i = 0; i < 60; ++i) {
                // The values alone come to 60 * 3000 = 180,000 bytes a round, above the 131,072
                // bytes of 32 pages.
                store->SetString(NumberedKey(i), std::string(3000, static_cast<char>('a' + round)));
            }
            // With the log wholly copied, the next round's first write starts it over, which is
            // the moment a sync or cut could land on the writing thread.
            CheckpointEverythingElsewhere(file);
        }
        // Syncs, cuts and deletes of the log are all judged by the thread that asked for them, so
        // the result does not depend on how fast the disk is.
        for (const RecordingVfs::Event& event : vfs.Events("-wal")) {
            EXPECT_NE(event.thread, game) << (event.op == RecordingVfs::Op::Sync ? "sync" : "truncate or delete")
                                          << " of the log on the writing thread";
        }
        for (const RecordingVfs::Event& event : vfs.Events(".db")) {
            EXPECT_NE(event.thread, game) << "the database file synced or cut on the writing thread";
        }

        // Once the writes pause, the store's thread cuts the grown log back to nothing.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code error;
        // Ends when the log is empty, when its size cannot be read or at the deadline. On an error
        // file_size returns its largest value, so a missing log fails the check below too.
        while (fs::file_size(wal, error) > 0 && !error && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(fs::file_size(wal, error), 0u) << "the grown log was never cut back";
        const std::vector<RecordingVfs::Event> logEvents = vfs.Events("-wal");
        // An empty log is not enough; a truncation by a thread other than the writer must also be
        // on record.
        EXPECT_TRUE(std::any_of(logEvents.begin(), logEvents.end(), [&](const RecordingVfs::Event& event) {
            return event.op == RecordingVfs::Op::Truncate && event.thread != game;
        }));

        // The log starts again from nothing and keeps every value.
        store->SetInt("after", 1);
        for (int i = 0; i < 60; ++i) {
            // The values now have to come through although the log that carried them is empty.
            ASSERT_EQ(store->GetString(NumberedKey(i)), std::string(3000, 'e'));
        }
        // Cleared just before the store closes at the end of the block, so what is recorded
        // afterwards belongs to closing.
        vfs.Clear();
    }
    // Closing copies what is left and removes the log, after the database is synced.
    const std::vector<RecordingVfs::Event> closing = vfs.Events("");
    // Finds the first deletion of the log; its position in the list stands for its moment in time.
    const auto removed = std::find_if(closing.begin(), closing.end(),
        [&](const RecordingVfs::Event& event) { return event.op == RecordingVfs::Op::Delete && event.file == wal; });
    // Without a deletion the search below would cover the whole list and prove nothing about
    // order.
    ASSERT_NE(removed, closing.end());
    // Looks only at events before the deletion. Removing the log first would leave a moment when a
    // power cut could lose data the database had not yet secured.
    EXPECT_TRUE(std::any_of(closing.begin(), removed, [&](const RecordingVfs::Event& event) {
        return event.op == RecordingVfs::Op::Sync && event.file == file.string();
    })) << "the log was removed before the database was synced";
    std::unique_ptr<KeyValueStore> reopened = OpenAt(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("after"), 1);
    // k59 was the last key written in each round, so it shows that the end of the final round
    // reached the file.
    EXPECT_EQ(reopened->GetString(NumberedKey(59)), std::string(3000, 'e'));
}

} // namespace
