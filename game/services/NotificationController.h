#pragma once

#include "engine/core/Component.h"
#include "game/data/NotificationData.h"

#include <chrono>
#include <string>

/// Plans the local reminder notifications from the authored schedule: on the first launch the
/// whole schedule and a daily tail; on later launches (not on the first launch's calendar day)
/// the days still ahead, counted by a stored day counter. The first-launch moment is stored as
/// ISO 8601, so a change of the device's language or region cannot make it unreadable.
class NotificationController : public engine::Component {
    TD_COMPONENT(NotificationController)
public:
    static constexpr const char* KEY_NOTIFICATION_DAY = "KEY_NOTIFICATION_DAY_CONNECTED";
    static constexpr const char* KEY_NOTIFICATION_DAY_FIRST = "KEY_NOTIFICATION_DAY_FIRST_CONNECTED";
    static constexpr int kTailDays = 15;

    NotificationData* notificationData = nullptr;

    void Fields(engine::FieldVisitor& visitor) override;

    /// Plans at creation.
    void Awake() override;
    /// The test notification, when `RootManager::isTestNotifile` is set.
    void Start() override;

    /// Posts one notification request: `timeDelay` seconds from now.
    void ScheduleCustom(int id, float timeDelay, const std::string& Message, const std::string& title_notif);
    void CancelAll();
    void Cancel_ID(int id);
    void Push_Notification();

    /// The stored keys: the constant, "_", and the application identifier in upper case.
    static std::string DayKey();
    static std::string FirstDayKey();

private:
    void Push_Notif(int dayCur);
    void PlanFirst(const std::tm& now);
    /// A slot on the clock: today at `timePush` o'clock and a random minute, moved `dayOffset` days on.
    void ScheduleClockSlot(
        int id, const NotificationTime& slot, int dayOffset, std::chrono::system_clock::time_point now);
    void Schedule(int id, const NotificationTime& slot, double delaySeconds);
    bool ScheduleIsUsable() const;

    int m_varR = 1;
};
