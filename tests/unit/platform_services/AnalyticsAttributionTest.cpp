#include "ServiceTestSupport.h"

#include "platform/LocalAnalytics.h"
#include "platform/LocalAttribution.h"
#include "platform/RecordFile.h"

namespace {

using service_tests::ReadLines;
using service_tests::TempFolder;

class AnalyticsTest : public service_tests::ServiceTest {};

TEST_F(AnalyticsTest, EventsWithNoneOneOrManyParametersAreAppendedToTheRecord)
{
    TempFolder folder;
    platform::LocalAnalytics analytics(folder.Path(), {});
    analytics.SetUserProperty(platform::Analytics::kUserPropertySignUpMethod, "Google");
    analytics.LogEvent("REWARD_VIDEO");
    analytics.LogEvent("float_event", "value", 0.5);
    analytics.LogEvent(platform::Analytics::kEventLevelStart, platform::Analytics::kParameterLevel, std::int64_t{3});
    analytics.LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")}, {"value", 0.02}, {"currency", std::string("USD")}});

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
    EXPECT_TRUE(platform::ParseIso8601(lines[4]["time"].get<std::string>()).has_value());
}

TEST_F(AnalyticsTest, CollectionCanBeSwitchedOff)
{
    platform::LocalAnalytics analytics({}, {});
    analytics.SetAnalyticsCollectionEnabled(false);
    analytics.LogEvent("dropped");
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("kept");
    ASSERT_EQ(analytics.CollectedEvents().size(), 1u);
    EXPECT_EQ(analytics.CollectedEvents()[0].name, "kept");
}

TEST_F(AnalyticsTest, DependencyCheckAnswersLaterOnTheMainThread)
{
    for (const bool available : {true, false}) {
        platform::LocalAnalytics analytics({}, {available, 0.1f});
        std::optional<platform::DependencyStatus> status;
        analytics.CheckAndFixDependenciesAsync([&](platform::DependencyStatus result) { status = result; });
        EXPECT_FALSE(status.has_value());
        service_tests::Pump(0.2);
        EXPECT_EQ(status, available ? platform::DependencyStatus::Available : platform::DependencyStatus::UnavailableOther);
    }
}

class AttributionTest : public service_tests::ServiceTest {};

TEST_F(AttributionTest, EventsAndRevenueReportsAreRecordedInOrder)
{
    TempFolder folder;
    platform::LocalAttribution attribution(folder.Path());
    attribution.InitSDK("dev-key", nullptr);
    attribution.StartSDK();
    attribution.LogAdRevenue("net", platform::Attribution::kMediationNetworkLocal, 0.02, "USD", {{"placement", "p"}});
    attribution.StartAdRevenue();
    attribution.SendEvent("af_inters_logicgame", {{"af_level", "inter_logic"}});
    attribution.LogAdRevenue("net", platform::Attribution::kMediationNetworkLocal, 0.02, "USD", {{"placement", "p"}});

    ASSERT_EQ(attribution.Records().size(), 2u) << "a report before the revenue module starts is dropped";
    EXPECT_EQ(platform::FormatAttributionLine(attribution.Records()[0]), "attribution af_inters_logicgame af_level=inter_logic");
    EXPECT_EQ(platform::FormatAttributionLine(attribution.Records()[1]),
              "attribution ad_revenue network=net mediation=local_mediation revenue=0.02 revenue_currency=USD placement=p");
    const auto lines = ReadLines(folder.Path() / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "af_inters_logicgame");
    EXPECT_EQ(lines[0]["values"][0][0], "af_level");
    EXPECT_EQ(lines[0]["values"][0][1], "inter_logic");
}

TEST_F(AttributionTest, StartedServiceReportsConversionDataToItsReceiver)
{
    struct Receiver : platform::IConversionDataReceiver {
        std::vector<std::string> calls;
        void onConversionDataSuccess(const std::string& data) override { calls.push_back("success " + data); }
        void onConversionDataFail(const std::string&) override { calls.push_back("fail"); }
        void onAppOpenAttribution(const std::string&) override { calls.push_back("open"); }
        void onAppOpenAttributionFailure(const std::string&) override { calls.push_back("open fail"); }
    } receiver;
    platform::LocalAttribution attribution({});
    attribution.InitSDK("dev-key", &receiver);
    attribution.StartSDK();
    service_tests::Pump(1.0);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_NE(receiver.calls[0].find("Organic"), std::string::npos);
}

} // namespace
