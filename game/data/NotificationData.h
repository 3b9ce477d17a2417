#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

#include <string>
#include <vector>

/// One time slot of a notification day, with its pool of texts.
struct NotificationTime {
    int timePush = 0; ///< day 0: hours from the planning; later days: hour of the clock, 0 to 23
    std::vector<std::string> list_Title; ///< titles, paired by position with the messages
    std::vector<std::string> list_StrInfor; ///< message bodies

    void Fields(engine::FieldVisitor& visitor)
    {
        visitor.Field("timePush", timePush);
        visitor.Field("list_Title", list_Title);
        visitor.Field("list_StrInfor", list_StrInfor);
    }
};

/// One day of the schedule: its position in the list is its day index (0: the first launch).
struct NotificationDay {
    int id = 0; ///< base of the notification ids of this day
    std::vector<NotificationTime> list_Times;

    void Fields(engine::FieldVisitor& visitor)
    {
        visitor.Field("id", id);
        visitor.Field("list_Times", list_Times);
    }
};

/// The reminder schedule, authored in assets/data/NotificationData.json. The last day also
/// serves as the template of the daily tail.
class NotificationData : public engine::DataAsset {
    TD_DATA_ASSET(NotificationData)
public:
    std::vector<NotificationDay> list_NotificationDays;

    void Fields(engine::FieldVisitor& visitor) override
    {
        visitor.Field("list_NotificationDays", list_NotificationDays);
    }
};
