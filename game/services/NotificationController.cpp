/*
 * Turns the authored schedule into pending notification requests when the component wakes.
 * Push_Notification reads the stored first-launch moment and day counter, then chooses PlanFirst,
 * Push_Notif or no change. Both plans save the counter and cancel what is pending before they post
 * anew. Slots pass through ScheduleClockSlot, which turns a clock hour into a delay, then
 * Schedule, which picks the text, then ScheduleCustom; the first day's slots skip the clock step.
 * m_varR is drawn once per planning and shifts the tail of repeated days.
 */
#include "game/services/NotificationController.h"

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "game/services/RootManager.h"
#include "game/shell/UtilGame.h"
#include "platform/Clock.h"
#include "platform/NotificationService.h"
#include "platform/RecordFile.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace {

using Clock = std::chrono::system_clock;

// localtime_r fills the caller's own struct, so two results can be held side by side, as
// Push_Notification does.
std::tm LocalTime(Clock::time_point moment)
{
    const std::time_t seconds = Clock::to_time_t(moment);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

std::string Upper(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

void NotificationController::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("notificationData", notificationData);
}

std::string NotificationController::DayKey()
{
    return std::string(KEY_NOTIFICATION_DAY) + "_" + Upper(engine::Application::Identifier());
}

std::string NotificationController::FirstDayKey()
{
    return std::string(KEY_NOTIFICATION_DAY_FIRST) + "_" + Upper(engine::Application::Identifier());
}

void NotificationController::Awake()
{
    Push_Notification();
}

void NotificationController::Start()
{
    RootManager* root = Singleton<RootManager>::Instance.Get();
    if (root != nullptr && root->isTestNotifile) {
        ScheduleCustom(1, 5.0f, "Test Notication", "Marble Drift Haven");
    }
}

void NotificationController::ScheduleCustom(
    int id, float timeDelay, const std::string& Message, const std::string& title_notif)
{
    platform::NotificationRequest request;
    request.id = id;
    request.delaySeconds = timeDelay;
    request.title = title_notif;
    request.message = Message;
    request.ticker = "Ticker";
    request.sound = true;
    request.vibrate = true;
    request.lights = true;
    request.smallIcon = platform::NotificationService::kSmallIconBell;
    request.smallIconColor = engine::Color::White();
    request.largeIcon = "app_icon";
    platform::NotificationService::Instance().SendNotification(request);
}

void NotificationController::CancelAll()
{
    platform::NotificationService::Instance().CancelAll();
}

void NotificationController::Cancel_ID(int id)
{
    platform::NotificationService::Instance().Cancel(id);
}

// Both plans call days.back(), so an empty schedule must be stopped here, before anything is saved
// or cancelled.
bool NotificationController::ScheduleIsUsable() const
{
    if (notificationData == nullptr || notificationData->list_NotificationDays.empty()) {
        engine::Debug::LogError("NotificationController: no notification schedule (notificationData) with at least one "
                                "day; nothing is planned");
        return false;
    }
    return true;
}

void NotificationController::Push_Notification()
{
    if (!ScheduleIsUsable()) {
        return;
    }
    const Clock::time_point now = platform::WallClock::Now();
    const std::tm local = LocalTime(now);
    // The upper bound is excluded, as the index draw in Schedule relies on, so this is 1 or 2.
    m_varR = engine::Random::Range(1, 3);

    if (!engine::PlayerPrefs::HasKey(FirstDayKey())) {
        PlanFirst(local);
        return;
    }
    const std::string stored = engine::PlayerPrefs::GetString(FirstDayKey());
    const std::optional<Clock::time_point> first = platform::ParseIso8601(stored);
    if (!first) {
        engine::Debug::LogWarning("NotificationController: the stored first-launch moment \"" + stored
            + "\" cannot be read; the reminders are planned as on a first launch");
        // PlanFirst overwrites the unreadable value, so the next launch finds a moment it can
        // parse.
        PlanFirst(local);
        return;
    }
    const int dayCur = engine::PlayerPrefs::GetInt(DayKey(), 0);
    const std::tm firstLocal = LocalTime(*first);
    // Whole hours are cut to whole days: 47 h 59 min gives 1, 48 h gives 2.
    const auto wholeDays = std::chrono::duration_cast<std::chrono::hours>(now - *first).count() / 24;
    const bool sameDayOrEarlier = local.tm_year <= firstLocal.tm_year && local.tm_mon <= firstLocal.tm_mon
        && local.tm_mday <= firstLocal.tm_mday;
    // On the first launch's calendar day the pending plan and the counter stay untouched. A first
    // launch on 10 May at 22:00 and another on 11 May at 07:00 give 0 whole days, but day 11 is
    // past day 10, so planning goes on.
    if (wholeDays < 2 && sameDayOrEarlier) {
        return;
    }
    Push_Notif(dayCur);
}

void NotificationController::PlanFirst(const std::tm& local)
{
    const Clock::time_point now = platform::WallClock::Now();
    engine::PlayerPrefs::SetString(FirstDayKey(), platform::ToIso8601Utc(now));
    engine::PlayerPrefs::SetInt(DayKey(), 1);
    engine::PlayerPrefs::Save();
    CancelAll();

    const std::vector<NotificationDay>& days = notificationData->list_NotificationDays;
    const int count = static_cast<int>(days.size());
    // Day count plus slot count, used to start the tail's ids above the last day's own. Three days
    // with one slot each give 6, so the tail starts at last.id + 7, while the last day itself used
    // last.id + 2.
    int c = count;
    for (int i = 0; i < count; ++i) {
        const std::vector<NotificationTime>& slots = days[static_cast<std::size_t>(i)].list_Times;
        c += static_cast<int>(slots.size());
        if (i == 0) {
            // For the first day timePush means hours from now, not an hour of the clock: 3 gives a
            // delay of 10800 seconds. A first launch from 21:00 to 03:59 local time plans none of
            // these slots, though they still count in c.
            if (local.tm_hour >= 4 && local.tm_hour <= 20) {
                for (std::size_t j = 0; j < slots.size(); ++j) {
                    Schedule(
                        days[0].id + static_cast<int>(j), slots[j], static_cast<double>(slots[j].timePush) * 3600.0);
                }
            }
            continue;
        }
        for (std::size_t j = 0; j < slots.size(); ++j) {
            ScheduleClockSlot(days[static_cast<std::size_t>(i)].id + i + static_cast<int>(j), slots[j], i, now);
        }
    }
    const NotificationDay& last = days.back();
    // The last day's slots repeat on 15 consecutive days: days 9 to 23 from now when m_varR is 1,
    // 10 to 24 when it is 2.
    for (int k = 0; k < kTailDays; ++k) {
        for (std::size_t j = 0; j < last.list_Times.size(); ++j) {
            ScheduleClockSlot(last.id + c + 1 + k + static_cast<int>(j), last.list_Times[j], m_varR + 8 + k, now);
        }
    }
}

void NotificationController::Push_Notif(int dayCur)
{
    const Clock::time_point now = platform::WallClock::Now();
    engine::PlayerPrefs::SetInt(DayKey(), UtilGame::SaturatingAdd(dayCur, 1));
    engine::PlayerPrefs::Save();
    CancelAll();

    const std::vector<NotificationDay>& days = notificationData->list_NotificationDays;
    const int count = static_cast<int>(days.size());
    const NotificationDay& last = days.back();
    // Past the end of the schedule only the last day's slots remain, repeated for 15 days from
    // m_varR days ahead.
    if (dayCur >= count) {
        for (int i = 0; i < kTailDays; ++i) {
            for (std::size_t j = 0; j < last.list_Times.size(); ++j) {
                ScheduleClockSlot(last.id + i + static_cast<int>(j), last.list_Times[j], i + m_varR, now);
            }
        }
        return;
    }
    int c = count;
    // Offsets are relative to the counter, so the nearest planned day is tomorrow: with 7 days and
    // dayCur 1, indices 2 to 6 get offsets 1 to 5. With dayCur 6 the loop is empty and only the
    // tail is posted. The max keeps a negative stored counter from becoming a negative index.
    for (int i = std::max(dayCur + 1, 0); i <= count - 1; ++i) {
        const NotificationDay& day = days[static_cast<std::size_t>(i)];
        c += static_cast<int>(day.list_Times.size());
        for (std::size_t j = 0; j < day.list_Times.size(); ++j) {
            ScheduleClockSlot(day.id + i + static_cast<int>(j), day.list_Times[j], i - dayCur, now);
        }
    }
    // Subtracting dayCur draws the tail nearer as the counter grows: with m_varR 1 and dayCur 3 it
    // covers days 6 to 20 from now.
    for (int k = 0; k < kTailDays; ++k) {
        for (std::size_t j = 0; j < last.list_Times.size(); ++j) {
            ScheduleClockSlot(
                last.id + c + 1 + k + static_cast<int>(j), last.list_Times[j], m_varR + 8 - dayCur + k, now);
        }
    }
}

void NotificationController::ScheduleClockSlot(
    int id, const NotificationTime& slot, int dayOffset, Clock::time_point now)
{
    if (slot.timePush < 0 || slot.timePush > 23) {
        engine::Debug::LogError("NotificationController: slot hour " + std::to_string(slot.timePush)
            + " is not an hour of the clock; notification " + std::to_string(id) + " is not planned");
        return;
    }
    std::tm target = LocalTime(now);
    target.tm_hour = slot.timePush;
    // Draws 6 to 9 give half past, 0 to 5 the full hour.
    target.tm_min = engine::Random::Range(0, 10) > 5 ? 30 : 0;
    target.tm_sec = 0;
    // The day may run past the month's end, because mktime normalises it: 30 May plus 5 becomes 4
    // June.
    target.tm_mday += dayOffset;
    target.tm_isdst = -1; // let the calendar decide, so a daylight-saving change keeps the clock hour
    const Clock::time_point moment = Clock::from_time_t(std::mktime(&target));
    // At 10:15, a slot for 19 with offset 1 and minute 30 lies 33.25 hours ahead, so the delay is
    // 119700 seconds.
    Schedule(id, slot, std::chrono::duration<double>(moment - now).count());
}

void NotificationController::Schedule(int id, const NotificationTime& slot, double delaySeconds)
{
    if (slot.list_StrInfor.empty() || slot.list_Title.size() < slot.list_StrInfor.size()) {
        engine::Debug::LogError(
            "NotificationController: a slot needs messages and at least as many titles; notification "
            + std::to_string(id) + " is not planned");
        return;
    }
    const int entries = static_cast<int>(slot.list_StrInfor.size());
    // One index serves both lists, so a message keeps the title at its own position; surplus
    // titles are not used.
    const int index = entries < 2 ? 0 : engine::Random::Range(0, entries);
    ScheduleCustom(id, static_cast<float>(delaySeconds), slot.list_StrInfor[static_cast<std::size_t>(index)],
        slot.list_Title[static_cast<std::size_t>(index)]);
}
