/*
 * Checks which reminders are planned for a launch at a given local time. Each launch fixes the
 * wall clock, builds a controller on an eight-day schedule and runs one frame; the test then reads
 * the pending reminders from the shared local service and the counter from the player preferences.
 * Those preferences carry over between launches within a test, so a second launch continues from
 * the first. Delays are turned into calendar-day offsets, which lets whole plans be compared as
 * sets.
 */
#include "ServicesFixture.h"

#include "game/services/NotificationController.h"
#include "platform/Clock.h"
#include "platform/LocalNotificationService.h"
#include "platform/RecordFile.h"

#include <ctime>
#include <set>

namespace {

using Clock = std::chrono::system_clock;
using services_tests::ServicesFixture;

/// A local moment: `day` of January 2025 at `hour`:`minute`.
Clock::time_point LocalMoment(int day, int hour, int minute)
{
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so January is month 0.
    parts.tm_year = 2025 - 1900;
    parts.tm_mon = 0;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // A negative value makes mktime work out whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&parts));
}

/// Calendar days from the local date of `from` to the local date of `to`.
int DayOffset(Clock::time_point from, Clock::time_point to)
{
    // Moves a moment to noon of its own local date, so the time of day drops out. From 10 January
    // 22:00 to 11 January 19:00 is only 21 hours, yet it counts as one day.
    auto noon = [](Clock::time_point moment) {
        const std::time_t seconds = Clock::to_time_t(moment);
        std::tm parts{};
        localtime_r(&seconds, &parts);
        parts.tm_hour = 12;
        parts.tm_min = 0;
        parts.tm_sec = 0;
        parts.tm_isdst = -1;
        return std::mktime(&parts);
    };
    // Rounding absorbs clock changes: a 23-hour day gives 0.96 and a 25-hour day 1.04, and both
    // become 1. Truncating would turn the first into 0.
    return static_cast<int>(std::lround(std::difftime(noon(to), noon(from)) / 86400.0));
}

NotificationTime Slot(int hour, std::vector<std::string> titles, std::vector<std::string> messages)
{
    return NotificationTime{hour, std::move(titles), std::move(messages)};
}

/// `prefix` followed by `number` ("t3").
std::string Numbered(std::string prefix, int number)
{
    prefix += std::to_string(number);
    return prefix;
}

class NotificationPlanTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        service = std::make_shared<platform::LocalNotificationService>(std::filesystem::path(), false);
        platform::NotificationService::SetInstance(service);
        // Eight days: two slots on the first, one at 19:00 on each later day.
        data.list_NotificationDays.push_back({10, {Slot(2, {"a", "b"}, {"A", "B"}), Slot(6, {"c"}, {"C"})}});
        // Day 1 gets base id 20 and the title "t1", day 7 gets base id 80 and "t7". The tests
        // recognize a day by these ids and titles.
        for (int day = 1; day < 8; ++day) {
            data.list_NotificationDays.push_back(
                {10 * (day + 1), {Slot(19, {Numbered("t", day)}, {Numbered("m", day)})}});
        }
    }
    void TearDown() override
    {
        // The override is global, so it is removed here to keep a fixed time from reaching later
        // tests.
        platform::WallClock::SetOverride(std::nullopt);
        ServicesFixture::TearDown();
    }

    /// One launch at `now`: a controller is created and plans.
    void LaunchAt(Clock::time_point now)
    {
        // The clock is fixed before the controller exists, so that its delays count from the same
        // moment Offsets adds them to.
        platform::WallClock::SetOverride(now);
        launchedAt = now;
        world->Engine().BuildDeferred([this] {
            auto* controller
                = engine::GameObject::Create("NotificationController")->AddComponent<NotificationController>();
            // The controller gets a pointer to the fixture's own data, which is why the schedule
            // is a member and not a local of SetUp.
            controller->notificationData = &data;
        });
        world->Frames(1);
    }

    /// Day offsets of the plan, as a sorted list (with repeats).
    std::multiset<int> Offsets() const
    {
        // A multiset keeps repeats, so the two slots of day 0 count as two entries and a day
        // planned twice by mistake would show up.
        std::multiset<int> offsets;
        for (const platform::PendingNotification& pending : service->Pending()) {
            offsets.insert(DayOffset(launchedAt,
                launchedAt
                    + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(pending.request.delaySeconds))));
        }
        return offsets;
    }

    // Both ends are included: Range(9, 23) holds 15 values. If first is greater than last, the
    // result is empty.
    static std::multiset<int> Range(int first, int last)
    {
        std::multiset<int> values;
        for (int value = first; value <= last; ++value) {
            values.insert(value);
        }
        return values;
    }

    // The default of -1 tells a counter that was never stored from a stored 0.
    static int Counter() { return engine::PlayerPrefs::GetInt(NotificationController::DayKey(), -1); }

    NotificationData data;
    std::shared_ptr<platform::LocalNotificationService> service;
    Clock::time_point launchedAt;
};

TEST_F(NotificationPlanTest, AFirstLaunchPlansEveryDayThenATailAfterAGap)
{
    LaunchAt(LocalMoment(10, 10, 15));
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(platform::ParseIso8601(engine::PlayerPrefs::GetString(NotificationController::FirstDayKey())), launchedAt)
        << "the first launch is stored as ISO 8601";

    std::multiset<int> offsets = Offsets();
    // Two slots on day 0, one on each of days 1 to 7, and a tail of 15 give 24 reminders.
    ASSERT_EQ(offsets.size(), 2u + 7u + 15u);
    EXPECT_EQ(offsets.count(0), 2u);
    // The tail starts after the authored days and one (or two) empty days.
    const bool varROne = offsets.count(9) == 1;
    // The start of the tail may vary, so the plan itself says which case holds. An entry at offset
    // 9 means day 8 is the only empty day and the tail runs from 9 to 23; otherwise days 8 and 9
    // are empty and it runs from 10 to 24.
    std::multiset<int> expected = {0, 0};
    expected.merge(Range(1, 7));
    expected.merge(varROne ? Range(9, 23) : Range(10, 24));
    EXPECT_EQ(offsets, expected);

    const std::vector<platform::PendingNotification> plan = service->Pending();
    EXPECT_EQ(plan[0].request.id, 10);
    EXPECT_DOUBLE_EQ(plan[0].request.delaySeconds, 2 * 3600.0) << "day 0 counts hours from now: 12:15";
    // On day 0 the id is the day's base plus the slot's position: 10 + 0 and 10 + 1.
    EXPECT_EQ(plan[1].request.id, 11);
    EXPECT_EQ(plan[1].request.title, "c");
    EXPECT_EQ(plan[1].request.message, "C");
    // A later day adds its own day number to its base instead: 20 + 1 for day 1 here, and 30 + 2
    // for day 2 in the next-day test.
    EXPECT_EQ(plan[2].request.id, 20 + 1);
    EXPECT_EQ(plan[2].request.ticker, "Ticker");
    EXPECT_EQ(plan[2].request.largeIcon, "app_icon");
    EXPECT_EQ(plan[2].request.smallIcon, platform::NotificationService::kSmallIconBell);
    // Starts at 2 to pass over the day 0 reminders, which are due a number of hours after the
    // launch and not at a fixed hour.
    for (std::size_t i = 2; i < plan.size(); ++i) {
        const Clock::time_point due = launchedAt
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(plan[i].request.delaySeconds));
        // Half a second is added because converting the fractional delay can land just under the
        // full second, and 18:59:59 would then fail the hour check.
        const std::time_t seconds = Clock::to_time_t(due + std::chrono::milliseconds(500));
        std::tm local{};
        localtime_r(&seconds, &local);
        EXPECT_EQ(local.tm_hour, 19);
        EXPECT_TRUE(local.tm_min == 0 || local.tm_min == 30) << local.tm_min;
    }
}

TEST_F(NotificationPlanTest, DayZeroIsSkippedAtNight)
{
    // The cases sit on both edges of the night: 20:59 and 4:00 still get day 0, while 21:00 and
    // 3:59 do not.
    for (const auto& [hour, minute, dayZero] : std::vector<std::tuple<int, int, bool>>{
             {21, 0, false}, {3, 0, false}, {3, 59, false}, {4, 0, true}, {20, 59, true}}) {
        SCOPED_TRACE(std::to_string(hour) + ":" + std::to_string(minute));
        // Forgets the stored first launch, so each pass plans as a first launch again.
        engine::PlayerPrefs::DeleteAll();
        LaunchAt(LocalMoment(10, hour, minute));
        const auto plan = service->Pending();
        // Only the day 0 reminders, 10 and 11, have ids below 20; the ids of day 1 start above it.
        const auto dayZeroIds
            = std::count_if(plan.begin(), plan.end(), [](const auto& pending) { return pending.request.id < 20; });
        EXPECT_EQ(dayZeroIds, dayZero ? 2 : 0);
        EXPECT_EQ(service->Pending().size(), (dayZero ? 2u : 0u) + 7u + 15u);
    }
}

TEST_F(NotificationPlanTest, LaterLaunchesOnTheFirstDayLeaveThePlanAlone)
{
    LaunchAt(LocalMoment(10, 10, 15));
    const auto plan = service->Pending();
    // The marker belongs to no plan. A launch that cancelled and planned again would lose it, even
    // if the new plan had as many entries as the old.
    service->SendNotification(platform::NotificationRequest{999, 60.0, "marker", "marker"});
    LaunchAt(LocalMoment(10, 23, 0));
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(service->Pending().size(), plan.size() + 1) << "nothing was cancelled or planned";
}

TEST_F(NotificationPlanTest, TheNextDayPlansTheDaysAheadAndAdvancesTheCounter)
{
    LaunchAt(LocalMoment(10, 10, 15));
    LaunchAt(LocalMoment(11, 9, 0));
    EXPECT_EQ(Counter(), 2);
    std::multiset<int> offsets = Offsets();
    const bool varROne = offsets.count(8) == 1;
    // Seen from 11 January, day 2 is one day ahead and day 7 is six. The reminder of day 1, due
    // that same evening, is not planned.
    std::multiset<int> expected = Range(1, 6); // days 2 to 7
    expected.merge(varROne ? Range(8, 22) : Range(9, 23)); // the tail from varR + 7
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(service->Pending().front().request.id, 30 + 2);

    // A second launch that day plans again: the counter counts plannings, not days.
    LaunchAt(LocalMoment(11, 18, 0));
    EXPECT_EQ(Counter(), 3);
}

TEST_F(NotificationPlanTest, OnceTheAuthoredDaysAreUsedUpTheLastDayRepeatsDaily)
{
    LaunchAt(LocalMoment(10, 10, 15));
    // Eight equals the number of authored days, so the next launch finds none left to plan.
    engine::PlayerPrefs::SetInt(NotificationController::DayKey(), 8);
    LaunchAt(LocalMoment(20, 9, 0));
    EXPECT_EQ(Counter(), 9);
    const std::multiset<int> offsets = Offsets();
    EXPECT_TRUE(offsets == Range(1, 15) || offsets == Range(2, 16)) << "offsets varR to varR + 14";
    // "t7" is the title of the last authored day, the one that repeats.
    EXPECT_EQ(service->Pending().front().request.title, "t7");
}

TEST_F(NotificationPlanTest, AnUnreadableFirstLaunchIsAWarningAndPlansAsAFirstLaunch)
{
    engine::PlayerPrefs::SetString(NotificationController::FirstDayKey(), "01/10/2025 10:15:00");
    // A counter of 5 would continue an old plan; the expected 1 shows that it starts over together
    // with the stored moment.
    engine::PlayerPrefs::SetInt(NotificationController::DayKey(), 5);
    LaunchAt(LocalMoment(12, 10, 15));
    EXPECT_TRUE(engine::Debug::Contains(
        "NotificationController: the stored first-launch moment \"01/10/2025 10:15:00\" cannot be "
        "read; the reminders are planned as on a first launch"));
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(
        platform::ParseIso8601(engine::PlayerPrefs::GetString(NotificationController::FirstDayKey())), launchedAt);
    EXPECT_EQ(service->Pending().size(), 2u + 7u + 15u);
}

TEST_F(NotificationPlanTest, TheTestNotificationFollowsWhenAsked)
{
    world->Engine().BuildDeferred([] {
        auto* root = engine::GameObject::Create("RootManager")->AddComponent<RootManager>();
        root->isTestNotifile = true;
    });
    // At 22:00 day 0 is skipped, which shows that the test notification does not depend on that
    // day's slots.
    LaunchAt(LocalMoment(10, 22, 0));
    const auto plan = service->Pending();
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(
        platform::FormatNotificationLine(plan.back()), "notification 1 5 \"Marble Drift Haven\" \"Test Notication\"");
}

TEST_F(NotificationPlanTest, WithoutAScheduleNothingIsPlanned)
{
    world->Engine().BuildDeferred(
        [] { engine::GameObject::Create("NotificationController")->AddComponent<NotificationController>(); });
    EXPECT_TRUE(service->Pending().empty());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(NotificationController::FirstDayKey()));
}

} // namespace
