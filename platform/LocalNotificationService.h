#pragma once

#include "platform/MainThreadQueue.h"
#include "platform/NotificationService.h"
#include "platform/RecentRecords.h"
#include "platform/RecordFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// The local notification stand-in. The pending plan, with due times, is kept in
/// `notifications.json`; while the game runs, a notification that falls due is logged and, when
/// the desktop runs a notification service and `desktop` is set, shown there. Notifications
/// that fell due while the game was not running are logged as delivered at the next start.
class LocalNotificationService final : public NotificationService {
public:
    /// `folder` empty: memory only.
    LocalNotificationService(const std::filesystem::path& folder, bool desktop);
    ~LocalNotificationService() override;

    void SendNotification(const NotificationRequest& request) override;
    void CancelAll() override;
    void Cancel(int id) override;
    std::vector<PendingNotification> Pending() const override { return m_pending; }

    /// Shows every pending notification that is due by the wall clock (also run by itself once a
    /// second of pump time while anything is pending).
    void DeliverDue();
    /// The newest notifications shown in this run (tests), as `RecentRecords` keeps them.
    const std::vector<NotificationRequest>& Delivered() const { return m_delivered.Items(); }

private:
    void Save();
    void Load();
    void ArmCheck();
    void Show(const NotificationRequest& request, bool whileAway);

    RecordFile m_file;
    bool m_desktop = false;
    MainThreadQueue::Owner m_owner;
    bool m_checkArmed = false;
    std::vector<PendingNotification> m_pending;
    RecentRecords<NotificationRequest> m_delivered;
};

/// `text` with the five characters that the desktop notification markup reserves (& < > ' ")
/// replaced by their entities, so a title or message shows as written.
std::string EscapeNotificationMarkup(std::string_view text);

} // namespace platform
