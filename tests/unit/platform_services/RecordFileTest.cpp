/*
 * Covers the persistence helpers: ISO 8601 conversion, a JSON record file that is replaced as a
 * whole, and reading service settings from JSON. Broken input is expected to give an empty
 * optional or a default with a warning, not an exception. The last test reads the settings file
 * from the test assets and checks the form of its entries.
 */
#include "ServiceTestSupport.h"

#include "platform/RecordFile.h"
#include "platform/ServiceSettings.h"
#include "tests/support/TestAssets.h"

#include <regex>

namespace {

using namespace std::chrono;

TEST(Iso8601, RoundTripsAndReadsOffsets)
{
    const system_clock::time_point moment = sys_days{year{2024} / 5 / 1} + hours(10) + minutes(15) + milliseconds(250);
    EXPECT_EQ(platform::ToIso8601Utc(moment), "2024-05-01T10:15:00.250Z");
    EXPECT_EQ(platform::ParseIso8601("2024-05-01T10:15:00.250Z"), moment);
    // The offset is subtracted to reach UTC, so 12:15 at +02:00 is 10:15, and the fraction .25
    // means 250 milliseconds, not 25.
    EXPECT_EQ(platform::ParseIso8601("2024-05-01T12:15:00.25+02:00"), moment);
}

TEST(Iso8601, RejectsCultureDependentAndBrokenTexts)
{
    // The last four texts look almost right: month 13, a 30 February that even the leap year 2024
    // lacks, a space in place of the T, and no zone at all.
    for (const char* text : {"", "05/01/2024 10:15:00", "1.5.2024 10:15:00", "2024-13-01T00:00:00Z",
             "2024-02-30T00:00:00Z", "2024-05-01 10:15:00Z", "2024-05-01T10:15:00"}) {
        EXPECT_FALSE(platform::ParseIso8601(text).has_value()) << text;
    }
}

TEST(RecordFileTest, WritesAtomicallyAndReadsBack)
{
    service_tests::TempFolder folder;
    platform::RecordFile file(folder.Path(), "state.json");
    EXPECT_FALSE(file.Read().has_value());
    file.WriteAtomically({{"a", 1}});
    file.WriteAtomically({{"a", 2}});
    ASSERT_TRUE(file.Read().has_value());
    EXPECT_EQ((*file.Read())["a"], 2);
    // The temporary file used for replacing the record must not be left behind.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "state.json.tmp"));
}

TEST(RecordFileTest, EmptyFolderMeansMemoryOnly)
{
    platform::RecordFile file({}, "state.json");
    EXPECT_FALSE(file.Enabled());
    // Appending to a disabled file is accepted and stores nothing, so callers need not check
    // Enabled first.
    file.AppendLine({{"a", 1}});
    EXPECT_FALSE(file.Read().has_value());
}

TEST(ServiceSettingsTest, ReadsTheServicesObjectAndKeepsDefaultsForWrongTypes)
{
    // Two entries have the wrong type: autoAccept is text instead of a bool, and adLoadDelay is
    // text instead of a number. Both keep their defaults and add one warning each, hence the 2
    // expected below.
    const nlohmann::json root = nlohmann::json::parse(R"({
        "services": {
            "mediation": {"sdkKey": "key", "rewardedUnitId": "00112233aabbccdd"},
            "consent": {"testDeviceId": "ABC", "autoAccept": "yes"},
            "store": {"host": "store.example"},
            "simulation": {"adsFill": false, "adLength": 7.5, "adLoadDelay": "slow"}
        }})");
    std::vector<std::string> warnings;
    const platform::ServiceSettings settings = platform::ServiceSettings::FromJson(root, &warnings);
    EXPECT_EQ(settings.mediation.sdkKey, "key");
    EXPECT_EQ(settings.mediation.rewardedUnitId, "00112233aabbccdd");
    EXPECT_EQ(settings.consentTestDeviceId, "ABC");
    EXPECT_TRUE(settings.consentAutoAccept);
    EXPECT_EQ(settings.storeHost, "store.example");
    EXPECT_FALSE(settings.adsFill);
    EXPECT_FLOAT_EQ(settings.adLength, 7.5f);
    // Compared with a default-constructed object, so the test still holds if the default delay
    // changes.
    EXPECT_FLOAT_EQ(settings.adLoadDelay, platform::ServiceSettings{}.adLoadDelay);
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(ServiceSettingsTest, TheShippedSettingsFileHoldsEveryIdAndKey)
{
    std::vector<std::string> warnings;
    const auto settings
        = platform::ServiceSettings::FromFile((testing_support::TestAssetDir() / "settings.json").string(), &warnings);
    EXPECT_TRUE(warnings.empty());
    const std::regex hex16("^[0-9a-f]{16}$");
    // These ids must be exactly 16 lowercase hex digits, while the consent device id needs 32
    // uppercase ones. The remaining entries only have to be present.
    for (const std::string* id : {&settings.mediation.bannerUnitId, &settings.mediation.interstitialUnitId,
             &settings.mediation.rewardedUnitId, &settings.mediation.mrecUnitId}) {
        EXPECT_TRUE(std::regex_match(*id, hex16)) << *id;
    }
    EXPECT_TRUE(std::regex_match(settings.consentTestDeviceId, std::regex("^[0-9A-F]{32}$")));
    for (const std::string* value : {&settings.mediation.sdkKey, &settings.directAds.bannerUnitId,
             &settings.directAds.appOpenUnitId, &settings.directAds.interstitialUnitId,
             &settings.directAds.rewardedUnitId, &settings.attributionDeveloperKey, &settings.storeHost}) {
        EXPECT_FALSE(value->empty());
    }
}

} // namespace
