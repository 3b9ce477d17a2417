// The files the stand-ins keep in the data folder are read defensively: whatever a damaged disk
// or a hand edit leaves there gives a warning naming the file (and the field), the file moved
// aside and kept, and the stand-in's defaults.
#include "ServiceTestSupport.h"

#include "engine/log/Log.h"
#include "platform/JsonFile.h"
#include "platform/LocalConsentService.h"
#include "platform/LocalNotificationService.h"
#include "platform/LocalRemoteConfig.h"
#include "platform/ServiceSettings.h"

#include <functional>

namespace {

using service_tests::TempFolder;

// `depth` arrays around `inside`: Nested(2) is [[1]]. The text is 2 * depth characters longer than
// `inside`, so depth 100000 makes about 200 KB.
std::string Nested(int depth, const std::string& inside = "1")
{
    return std::string(static_cast<std::size_t>(depth), '[') + inside
        + std::string(static_cast<std::size_t>(depth), ']');
}

// The standard fixes the output of std::mt19937 for a given seed, so the same count and seed give
// the same bytes on each run and a failure can be repeated.
std::string RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every warning logged since `since`, one per line.
std::string WarningsSince(std::uint64_t since)
{
    // `since` is a sequence number taken from Debug::LastSequence() just before the step under
    // test, which keeps the warnings of earlier steps out.
    std::string text;
    for (const engine::LogEntry& entry : engine::Debug::EntriesSince(since)) {
        if (entry.level == engine::LogLevel::Warning) {
            text += entry.text + '\n';
        }
    }
    return text;
}

/// The paths in `folder` whose name starts with "<file>.corrupt-".
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& folder, const std::string& file)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // rfind with position 0 can match nowhere but at the start, so this is a prefix test.
        if (entry.path().filename().string().rfind(file + ".corrupt-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

/// One stand-in's side file: how to make the stand-in read it, and whether it then has its defaults.
struct SideFile {
    // The name within the data folder; it is also the start of the name the file gets when it is
    // moved aside.
    const char* file;
    const char* wrongType; ///< a document with one field of the wrong type
    const char* field; ///< the field the warning must name
    const char* deepPrefix; ///< put before a deeply nested array to make a document
    // Closes what deepPrefix opened, so that the depth is what is wrong with the document and not
    // its syntax.
    const char* deepSuffix;
    std::function<bool(const std::filesystem::path&)> readsDefaults; ///< reads the file; true when defaults are in use
};

platform::LocalRemoteConfig::Options FastConfig()
{
    return {0.01f, false};
}

const std::vector<SideFile>& SideFiles()
{
    static const std::vector<SideFile> files = {
        {"notifications.json",
            R"({"pending": [{"id": 3, "due": "2999-01-01T00:00:00.000Z", "title": "t"}, {"id": 4, "due": "2999-01-01T00:00:00.000Z", "delay": "soon"}]})",
            "pending[1].delay", R"({"pending": [{"id": 3, "due": "2999-01-01T00:00:00.000Z", "title": )", "}]}",
            [](const std::filesystem::path& folder) {
                platform::LocalNotificationService service(folder, false);
                // The first entry of the damaged document is valid, so an empty list means it was
                // dropped together with the bad one.
                return service.Pending().empty();
            }},
        {"remote_config.json", R"({"activated": {"inter_capping": "45"}, "hasFetched": "yes"})", "hasFetched",
            R"({"activated": {"inter_capping": )", "}}",
            [](const std::filesystem::path& folder) {
                platform::LocalRemoteConfig config(folder, FastConfig());
                // No fetch comes before Activate() here, so true could come only from state taken
                // out of the file.
                return config.GetString("inter_capping").empty() && !config.Activate();
            }},
        {"remote_server.json", R"({"inter_capping": "45", "collapsible_capping": [12]})", "collapsible_capping",
            R"({"inter_capping": )", "}",
            [](const std::filesystem::path& folder) {
                platform::LocalRemoteConfig config(folder, FastConfig());
                std::optional<platform::FetchOutcome> outcome;
                // The server file is seen through a fetch: wait for the outcome, activate, then
                // read the value. The callback holds `outcome` by reference, so the wait must end
                // before this function returns.
                config.FetchAsync(
                    std::chrono::seconds(0), [&outcome](platform::FetchOutcome result) { outcome = result; });
                // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a
                // function returning bool cannot do.
                EXPECT_TRUE(service_tests::PumpUntil([&] { return outcome.has_value(); }));
                config.Activate();
                return config.GetString("inter_capping").empty();
            }},
        {"consent.json", R"({"accepted": "yes", "time": "2024-05-01T10:15:00.000Z"})", "accepted", R"({"accepted": )",
            "}",
            [](const std::filesystem::path& folder) {
                platform::LocalConsentService consent(folder, platform::ServiceSettings{});
                // An empty optional is the default. A stored "no" would be an answer and would
                // fail this.
                return !consent.Answered().has_value();
            }},
    };
    return files;
}

class SideFileTest : public service_tests::ServiceTest { };

// Runs the four side files against the four kinds of damage, sixteen cases, each in a folder of
// its own so that one case's moved file cannot be counted in the next.
TEST_F(SideFileTest, EveryDamageIsReportedMovedAsideAndKeptAndTheDefaultsAreUsed)
{
    // One way to spoil a file. Both functions are given the side file, because the wrong-type and
    // nesting cases depend on its fields.
    struct Damage {
        const char* name;
        std::function<void(const SideFile&, const std::filesystem::path&)> make;
        std::function<std::string(const SideFile&)> message; ///< what the warning must hold besides the file name
    };
    const std::vector<Damage> damages = {
        {"wrong type", [](const SideFile& side, const std::filesystem::path& file) { WriteText(file, side.wrongType); },
            [](const SideFile& side) { return std::string("\"") + side.field + "\" of the wrong type"; }},
        {"random bytes",
            [](const SideFile&, const std::filesystem::path& file) { WriteText(file, RandomBytes(4096, 11)); },
            [](const SideFile&) { return std::string("is not valid JSON"); }},
        {"folder in its place",
            [](const SideFile&, const std::filesystem::path& file) {
                std::filesystem::create_directories(file);
                // Something inside the folder, to show later that the contents moved along with
                // it.
                WriteText(file / "inside.txt", "kept");
            },
            [](const SideFile&) { return std::string("is a folder"); }},
        {"100000 levels of nesting",
            [](const SideFile& side, const std::filesystem::path& file) {
                WriteText(file, side.deepPrefix + Nested(100000) + side.deepSuffix);
            },
            [](const SideFile&) { return std::string("nests deeper than 64 levels"); }},
    };
    for (const SideFile& side : SideFiles()) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(side.file) + ", " + damage.name);
            TempFolder folder;
            const std::filesystem::path file = folder.Path() / side.file;
            damage.make(side, file);
            const bool isFolder = std::filesystem::is_directory(file);
            const std::string bytes = isFolder ? "" : ReadText(file);

            // Taken after the damage is done and before the reading, so the warnings counted are
            // those of this reading.
            const std::uint64_t since = engine::Debug::LastSequence();
            EXPECT_TRUE(side.readsDefaults(folder.Path()));
            const std::string warnings = WarningsSince(since);
            // The space after the path matters: the moved file's path starts with the same text
            // but goes on with ".corrupt-", so it cannot satisfy this check.
            EXPECT_NE(warnings.find(file.string() + " "), std::string::npos) << warnings;
            EXPECT_NE(warnings.find(damage.message(side)), std::string::npos) << warnings;

            const auto aside = MovedAside(folder.Path(), side.file);
            // ASSERT, because aside[0] is used below and must exist.
            ASSERT_EQ(aside.size(), 1u) << warnings;
            // The warning also has to say where the file went.
            EXPECT_NE(warnings.find(aside[0].string()), std::string::npos) << warnings;
            if (isFolder) {
                EXPECT_EQ(ReadText(aside[0] / "inside.txt"), "kept");
            } else {
                EXPECT_EQ(ReadText(aside[0]), bytes);
            }
            // Read again, the stand-in finds no file, says nothing and still has its defaults.
            const std::uint64_t again = engine::Debug::LastSequence();
            EXPECT_TRUE(side.readsDefaults(folder.Path()));
            EXPECT_EQ(WarningsSince(again), "");
            // Still the one from the first reading; a second move would make it two.
            EXPECT_EQ(MovedAside(folder.Path(), side.file).size(), 1u);
        }
    }
}

TEST_F(SideFileTest, SoundFilesAreReadAndLeftInPlace)
{
    // The same documents with their fields mended are used as they are: nothing is moved.
    TempFolder folder;
    // The number and the boolean are accepted as they are and come back below as the strings "12"
    // and "true"; an array in the same place was refused in the test above.
    WriteText(
        folder.Path() / "remote_server.json", R"({"inter_capping": "45", "collapsible_capping": 12, "flag": true})");
    WriteText(folder.Path() / "consent.json", R"({"accepted": false, "time": "2024-05-01T10:15:00.000Z"})");
    const std::uint64_t since = engine::Debug::LastSequence();
    {
        platform::LocalRemoteConfig config(folder.Path(), FastConfig());
        std::optional<platform::FetchOutcome> outcome;
        config.FetchAsync(std::chrono::seconds(0), [&outcome](platform::FetchOutcome result) { outcome = result; });
        ASSERT_TRUE(service_tests::PumpUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, platform::FetchOutcome::Completed);
        // The fetched values do not count until they are activated, so this comes before the
        // GetString calls.
        EXPECT_TRUE(config.Activate());
        EXPECT_EQ(config.GetString("inter_capping"), "45");
        EXPECT_EQ(config.GetString("collapsible_capping"), "12");
        EXPECT_EQ(config.GetString("flag"), "true");
    }
    platform::LocalConsentService consent(folder.Path(), platform::ServiceSettings{});
    // The stored "no" must come back as an answer of false, not as the empty optional that stands
    // for no answer.
    EXPECT_EQ(consent.Answered(), std::optional<bool>(false));
    EXPECT_EQ(WarningsSince(since), "");
    EXPECT_TRUE(MovedAside(folder.Path(), "remote_server.json").empty());
    EXPECT_TRUE(MovedAside(folder.Path(), "consent.json").empty());
}

TEST_F(SideFileTest, SettingRemoteValueOnABrokenServerFileStartsAFreshOneAndKeepsTheOld)
{
    TempFolder folder;
    // The syntax is valid, but an object is not usable as a remote value, so the whole file counts
    // as broken.
    WriteText(folder.Path() / "remote_server.json", "{\"inter_capping\": {\"nested\": 1}}");
    platform::LocalRemoteConfig::WriteServerValue(folder.Path(), "collapsible_capping", "12");
    // The old inter_capping is not carried over into the new file. If the file does not parse,
    // value_or gives a JSON null, and the comparison fails instead of reading an empty result.
    EXPECT_EQ(platform::ParseJsonLimited(ReadText(folder.Path() / "remote_server.json")).value_or(nullptr),
        nlohmann::json({{"collapsible_capping", "12"}}));
    EXPECT_EQ(MovedAside(folder.Path(), "remote_server.json").size(), 1u);
}

// Objects and arrays count alike as levels: with a limit of 64, an object around 63 arrays parses
// and one around 64 does not.
TEST(JsonDepthLimit, TheLimitIsCheckedBeforeParsingAndBracketsInStringsDoNotCount)
{
    struct Case {
        std::string text;
        bool parses;
    };
    // Covers both sides of the limit, brackets inside strings, and two short texts that fail for
    // other reasons: an unclosed array, and 1e400, which is well formed but too large for a
    // double.
    const std::vector<Case> cases = {
        {Nested(platform::kMaxJsonDepth), true},
        {Nested(platform::kMaxJsonDepth + 1), false},
        {"{\"a\": " + Nested(platform::kMaxJsonDepth - 1) + "}", true},
        {"{\"a\": " + Nested(platform::kMaxJsonDepth) + "}", false},
        {"[\"" + std::string(1000, '[') + "\"]", true},
        {"[\"\\\"" + std::string(1000, '{') + "\"]", true}, // an escaped quote does not end the string
        {Nested(1000000), false},
        {"[1, 2", false},
        {"1e400", false},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters, because the longest text has two million.
        SCOPED_TRACE(c.text.substr(0, 80));
        std::string problem;
        const auto parsed = platform::ParseJsonLimited(c.text, &problem);
        EXPECT_EQ(parsed.has_value(), c.parses);
        // A problem is reported exactly when there is no value.
        EXPECT_EQ(problem.empty(), c.parses) << problem;
    }
}

// Unlike the side files above, a damaged settings file is left where it is, and the caller
// receives the warnings in a vector.
TEST(ServiceSettingsFile, DamagedSettingsWarnNamingTheFileAndFieldAndStayInPlace)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }, "is a folder"},
        {"deep", [](const std::filesystem::path& file) { WriteText(file, "{\"services\": " + Nested(100000) + "}"); },
            "nests deeper than 64 levels"},
        {"random bytes", [](const std::filesystem::path& file) { WriteText(file, RandomBytes(2048, 5)); },
            "is not valid JSON"},
        {"services not an object", [](const std::filesystem::path& file) { WriteText(file, R"({"services": [1]})"); },
            "services has the wrong type"},
        {"float beyond range",
            [](const std::filesystem::path& file) {
                // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so it
                // is treated as a wrong type and not turned into infinity.
                WriteText(file, R"({"services": {"simulation": {"adLength": 1e300}}})");
            },
            "services.simulation.adLength has the wrong type"},
        {"section not an object",
            [](const std::filesystem::path& file) { WriteText(file, R"({"services": {"consent": "yes"}})"); },
            "services.consent has the wrong type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::filesystem::path file = folder.Path() / "settings.json";
        c.make(file);
        std::vector<std::string> warnings;
        const platform::ServiceSettings settings = platform::ServiceSettings::FromFile(file.string(), &warnings);
        // ASSERT, because warnings[0] is read next; one damage must give one warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.message), std::string::npos) << warnings[0];
        // Compared with a freshly made ServiceSettings, so the test holds whatever the default is.
        EXPECT_FLOAT_EQ(settings.adLength, platform::ServiceSettings{}.adLength);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(MovedAside(folder.Path(), "settings.json").empty());
    }
}

} // namespace
