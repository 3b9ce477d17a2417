#pragma once

#include "engine/core/Math.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// One local notification as the game asks for it.
struct NotificationRequest {
    int id = 0;
    double delaySeconds = 0.0; ///< seconds from the request until it is shown
    std::string title;
    std::string message;
    std::string ticker;
    bool sound = true;
    bool vibrate = true;
    bool lights = true;
    std::string smallIcon; ///< one of the service's icon names (`kSmallIconBell`)
    engine::Color smallIconColor = engine::Color::White();
    std::string largeIcon; ///< an icon resource of the app ("app_icon")
};

/// A notification waiting to be shown.
struct PendingNotification {
    NotificationRequest request;
    std::chrono::system_clock::time_point due;
};

/// The local notification service: requests are shown after their delay (also when the game is
/// not running, where the OS can), and can be withdrawn. Main thread only.
class NotificationService {
public:
    static constexpr const char* kSmallIconBell = "icon_bell";

    virtual ~NotificationService() = default;

    /// The service the game talks to; a memory-only stand-in until the app installs one.
    static NotificationService& Instance();
    static void SetInstance(std::shared_ptr<NotificationService> instance);

    /// Plans `request`; a pending notification with the same id is replaced. A delay of 0 or
    /// less shows it at once.
    virtual void SendNotification(const NotificationRequest& request) = 0;
    /// Withdraws every pending notification of the app.
    virtual void CancelAll() = 0;
    /// Withdraws the pending notification with `id`, if any.
    virtual void Cancel(int id) = 0;
    /// The pending notifications, in the order they were planned.
    virtual std::vector<PendingNotification> Pending() const = 0;
};

/// The line the scenario driver prints: `notification ID <delay seconds> "<title>" "<message>"`.
std::string FormatNotificationLine(const PendingNotification& pending);

} // namespace platform
