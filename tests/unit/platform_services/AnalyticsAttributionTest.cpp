/*
 * Checks the local analytics and attribution services, which keep each accepted record twice: in a
 * bounded list in memory and as a JSON line in a file. Most tests send events and then compare the
 * formatted records with the lines read back from a temporary folder. The rotation test drives the
 * record file directly with a tiny size limit, where the order and the continuity of the lines can
 * be followed across files. Answers that arrive later, such as the dependency check and the
 * conversion data, are received by pumping.
 */
#include "ServiceTestSupport.h"

#include "platform/LocalAnalytics.h"
#include "platform/LocalAttribution.h"
#include "platform/RecentRecords.h"
#include "platform/RecordFile.h"

namespace {

using service_tests::ReadLines;
using service_tests::TempFolder;

class AnalyticsTest : public service_tests::ServiceTest { };

TEST_F(AnalyticsTest, EventsWithNoneOneOrManyParametersAreAppendedToTheRecord)
{
    TempFolder folder;
    platform::LocalAnalytics analytics(folder.Path(), {});
    analytics.SetUserProperty(platform::Analytics::kUserPropertySignUpMethod, "Google");
    analytics.LogEvent("REWARD_VIDEO");
    analytics.LogEvent("float_event", "value", 0.5);
    analytics.LogEvent(platform::Analytics::kEventLevelStart, platform::Analytics::kParameterLevel, std::int64_t{3});
    analytics.LogEvent(
        "ad_impression", {{"ad_platform", std::string("AppLovin")}, {"value", 0.02}, {"currency", std::string("USD")}});

    ASSERT_EQ(analytics.CollectedEvents().size(), 4u);
    EXPECT_EQ(platform::FormatEventLine(analytics.CollectedEvents()[0]), "event REWARD_VIDEO");
    EXPECT_EQ(platform::FormatEventLine(analytics.CollectedEvents()[1]), "event float_event value=0.5");
    EXPECT_EQ(platform::FormatEventLine(analytics.CollectedEvents()[2]), "event level_start level=3");
    EXPECT_EQ(platform::FormatEventLine(analytics.CollectedEvents()[3]),
        "event ad_impression ad_platform=AppLovin value=0.02 currency=USD");

    const auto lines = ReadLines(folder.Path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["userProperty"], "sign_up_method");
    EXPECT_EQ(lines[0]["value"], "Google");
    EXPECT_EQ(lines[1]["event"], "REWARD_VIDEO");
    EXPECT_TRUE(lines[1]["parameters"].empty());
    EXPECT_EQ(lines[4]["parameters"]["value"], 0.02);
    EXPECT_EQ(lines[4]["parameters"]["currency"], "USD");
    // The time is taken at the moment of writing, so the test asks only that it parses, not for a
    // value.
    EXPECT_TRUE(platform::ParseIso8601(lines[4]["time"].get<std::string>()).has_value());
}

TEST_F(AnalyticsTest, CollectionCanBeSwitchedOff)
{
    platform::LocalAnalytics analytics({}, {});
    analytics.SetAnalyticsCollectionEnabled(false);
    analytics.LogEvent("dropped");
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("kept");
    // An event logged while collection is off is lost, not held back: switching collection on
    // again does not bring it into the list.
    ASSERT_EQ(analytics.CollectedEvents().size(), 1u);
    EXPECT_EQ(analytics.CollectedEvents()[0].name, "kept");
}

TEST_F(AnalyticsTest, DependencyCheckAnswersLaterOnTheMainThread)
{
    for (const bool available : {true, false}) {
        platform::LocalAnalytics analytics({}, {available, 0.1f});
        std::optional<platform::DependencyStatus> status;
        analytics.CheckAndFixDependenciesAsync([&](platform::DependencyStatus result) { status = result; });
        // The callback must not run inside the call itself. The status stays empty here and is
        // filled in while the queue is pumped, for a good and a bad result alike.
        EXPECT_FALSE(status.has_value());
        service_tests::Pump(0.2);
        EXPECT_EQ(
            status, available ? platform::DependencyStatus::Available : platform::DependencyStatus::UnavailableOther);
    }
}

class AttributionTest : public service_tests::ServiceTest { };

TEST_F(AttributionTest, EventsAndRevenueReportsAreRecordedInOrder)
{
    TempFolder folder;
    platform::LocalAttribution attribution(folder.Path());
    attribution.InitSDK("dev-key", nullptr);
    attribution.StartSDK();
    // The same report is sent before and after StartAdRevenue, so that call alone makes the
    // difference. InitSDK and StartSDK do not open the way for revenue, and SendEvent does not
    // depend on it being open.
    attribution.LogAdRevenue("net", platform::Attribution::kMediationNetworkLocal, 0.02, "USD", {{"placement", "p"}});
    attribution.StartAdRevenue();
    attribution.SendEvent("af_inters_logicgame", {{"af_level", "inter_logic"}});
    attribution.LogAdRevenue("net", platform::Attribution::kMediationNetworkLocal, 0.02, "USD", {{"placement", "p"}});

    ASSERT_EQ(attribution.Records().size(), 2u) << "a report before the revenue module starts is dropped";
    EXPECT_EQ(platform::FormatAttributionLine(attribution.Records()[0]),
        "attribution af_inters_logicgame af_level=inter_logic");
    EXPECT_EQ(platform::FormatAttributionLine(attribution.Records()[1]),
        "attribution ad_revenue network=net mediation=local_mediation revenue=0.02 revenue_currency=USD placement=p");
    const auto lines = ReadLines(folder.Path() / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "af_inters_logicgame");
    // Attribution values are written as an array of name and value pairs, which keeps the order
    // they were sent in. The analytics parameters are an object looked up by name instead.
    EXPECT_EQ(lines[0]["values"][0][0], "af_level");
    EXPECT_EQ(lines[0]["values"][0][1], "inter_logic");
}

TEST_F(AttributionTest, RevenueKeepsEveryDigitTheAnalyticsRecordHas)
{
    // The amounts cover many digits, an endless fraction, a short value, a large one and a tiny
    // one. A format with six fixed decimals would fail here: 0.0123456789012345 would become
    // 0.012346, and 1e-9 would become zero.
    for (const double revenue : {0.0123456789012345, 1.0 / 3.0, 0.02, 12345678.9, 1e-9}) {
        SCOPED_TRACE(revenue);
        TempFolder folder;
        platform::LocalAnalytics analytics(folder.Path(), {});
        platform::LocalAttribution attribution(folder.Path());
        attribution.StartAdRevenue();
        analytics.LogEvent("ad_impression", {{"value", revenue}});
        attribution.LogAdRevenue("net", platform::Attribution::kMediationNetworkLocal, revenue, "USD", {});

        const nlohmann::json analyticsValue = ReadLines(folder.Path() / "analytics.jsonl").at(0)["parameters"]["value"];
        // The service puts its own values in front of the caller's: network at 0, mediation at 1,
        // revenue at 2. A change of that order breaks this index and the one read from the file
        // below.
        const std::string recorded = attribution.Records().at(0).values.at(2).second;
        // Compared as text, not as numbers, so both services must print the amount in the same
        // form.
        EXPECT_EQ(recorded, analyticsValue.dump());
        EXPECT_EQ(std::stod(recorded), revenue) << "the text must read back as the same amount";
        EXPECT_EQ(ReadLines(folder.Path() / "attribution.jsonl").at(0)["values"][2][1], recorded);
    }
}

TEST_F(AttributionTest, InMemoryRecordsStayBoundedWhileTheFilesRotate)
{
    TempFolder folder;
    platform::LocalAnalytics analytics(folder.Path(), {});
    platform::LocalAttribution attribution(folder.Path());
    constexpr int kCount = 30000;
    for (int i = 0; i < kCount; ++i) {
        analytics.LogEvent("ad_impression", "value", static_cast<std::int64_t>(i));
        attribution.SendEvent("af_inters_displayed", {{"af_level", std::to_string(i)}});
    }
    const auto& events = analytics.CollectedEvents();
    const auto& records = attribution.Records();
    // The list is trimmed in batches, so its size lies anywhere from kKept up to, but not
    // including, 2 * kKept. Tests and callers can rely on the newest kKept records, not on an
    // exact count.
    EXPECT_GE(events.size(), platform::RecentRecords<platform::AnalyticsEvent>::kKept);
    EXPECT_LT(events.size(), 2 * platform::RecentRecords<platform::AnalyticsEvent>::kKept);
    EXPECT_EQ(analytics.DroppedEvents() + events.size(), static_cast<std::uint64_t>(kCount));
    EXPECT_EQ(platform::FormatEventLine(events.back()), "event ad_impression value=" + std::to_string(kCount - 1));
    // Values count from 0, so the oldest one kept equals the number dropped: after 5 drops, 0 to 4
    // are gone and the front is 5.
    EXPECT_EQ(platform::FormatEventLine(events.front()),
        "event ad_impression value=" + std::to_string(analytics.DroppedEvents()));
    EXPECT_LT(records.size(), 2 * platform::RecentRecords<platform::AttributionRecord>::kKept);
    EXPECT_EQ(attribution.DroppedRecords() + records.size(), static_cast<std::uint64_t>(kCount));
    EXPECT_EQ(records.back().values.at(0).second, std::to_string(kCount - 1));

    // 30000 lines of each are over 2 MB: three files each, none much past the limit, the newest
    // line last in the file itself.
    for (const char* name : {"analytics.jsonl", "attribution.jsonl"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = folder.Path() / name;
        // The bare name is the file being written, and .1 and .2 are older ones. A fourth file
        // would mean that the oldest is not being removed.
        for (const char* suffix : {"", ".1", ".2"}) {
            ASSERT_TRUE(std::filesystem::exists(file.string() + suffix)) << suffix;
            EXPECT_LE(std::filesystem::file_size(file.string() + suffix), platform::Rotation{}.maxBytes);
        }
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".3"));
    }
    EXPECT_EQ(ReadLines(folder.Path() / "analytics.jsonl").back()["parameters"]["value"], kCount - 1);
}

TEST(RecordFileRotation, AppendedLinesRotateThroughTheKeptFilesAndNoLineIsSplit)
{
    TempFolder folder;
    platform::RecordFile file(folder.Path(), "log.jsonl", platform::Rotation{200, 3});
    for (int i = 0; i < 100; ++i) {
        file.AppendLine({{"n", i}});
    }
    const std::filesystem::path path = folder.Path() / "log.jsonl";
    std::vector<nlohmann::json> all;
    // Read from the oldest file to the newest, so that the joined list is in the order of writing.
    for (const char* suffix : {".2", ".1", ""}) {
        const auto lines = ReadLines(path.string() + suffix);
        // A line that would pass the limit has to go into a fresh file as a whole, so even a full
        // file stays within 200 bytes.
        EXPECT_LE(std::filesystem::file_size(path.string() + suffix), 200u);
        all.insert(all.end(), lines.begin(), lines.end());
    }
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".3"));
    // The kept files hold the newest lines in order, up to the last one written.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back()["n"], 99);
    for (std::size_t i = 1; i < all.size(); ++i) {
        // Each number must follow the one before it, also where one file ends and the next begins,
        // so a line lost or repeated in a rotation shows up here.
        EXPECT_EQ(all[i]["n"].get<int>(), all[i - 1]["n"].get<int>() + 1);
    }
    // A new writer on the same folder continues the sizes it finds instead of starting over.
    platform::RecordFile again(folder.Path(), "log.jsonl", platform::Rotation{200, 3});
    for (int i = 0; i < 20; ++i) {
        again.AppendLine({{"n", 100 + i}});
        // Checked after every append, because a writer that counted from zero would overfill the
        // file it found well before the loop ends.
        EXPECT_LE(std::filesystem::file_size(path), 200u);
    }
}

TEST_F(AttributionTest, StartedServiceReportsConversionDataToItsReceiver)
{
    // All four callbacks are recorded, so the single entry expected below also proves that no
    // failure or app-open call came along with the success.
    struct Receiver : platform::IConversionDataReceiver {
        std::vector<std::string> calls;
        void onConversionDataSuccess(const std::string& data) override { calls.push_back("success " + data); }
        void onConversionDataFail(const std::string&) override { calls.push_back("fail"); }
        void onAppOpenAttribution(const std::string&) override { calls.push_back("open"); }
        void onAppOpenAttributionFailure(const std::string&) override { calls.push_back("open fail"); }
    } receiver;
    // Declared after the receiver and so destroyed before it; the service holds a plain pointer
    // and must not outlive what it points to.
    platform::LocalAttribution attribution({});
    attribution.InitSDK("dev-key", &receiver);
    attribution.StartSDK();
    service_tests::Pump(1.0);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_NE(receiver.calls[0].find("Organic"), std::string::npos);
}

} // namespace
