#include "platform/LocalNotificationService.h"

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "platform/Clock.h"
#include "platform/MainThreadQueue.h"

#include <mutex>
#include <sstream>

#ifdef TD_HAVE_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace platform {
namespace {

struct InstanceSlot {
    std::mutex mutex;
    std::shared_ptr<NotificationService> instance;
};

InstanceSlot& Slot()
{
    // The event pump is made first, so it outlives the service this slot holds at exit.
    MainThreadQueue::Instance();
    static InstanceSlot slot;
    return slot;
}

nlohmann::json ToJson(const PendingNotification& pending)
{
    const NotificationRequest& request = pending.request;
    return {{"id", request.id},
            {"delay", request.delaySeconds},
            {"due", ToIso8601Utc(pending.due)},
            {"title", request.title},
            {"message", request.message},
            {"ticker", request.ticker},
            {"sound", request.sound},
            {"vibrate", request.vibrate},
            {"lights", request.lights},
            {"smallIcon", request.smallIcon},
            {"smallIconColor", {request.smallIconColor.r, request.smallIconColor.g, request.smallIconColor.b, request.smallIconColor.a}},
            {"largeIcon", request.largeIcon}};
}

std::optional<PendingNotification> FromJson(const nlohmann::json& entry)
{
    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer()) {
        return std::nullopt;
    }
    const auto due = ParseIso8601(entry.value("due", std::string()));
    if (!due) {
        return std::nullopt;
    }
    PendingNotification pending;
    NotificationRequest& request = pending.request;
    request.id = entry["id"].get<int>();
    request.delaySeconds = entry.value("delay", 0.0);
    request.title = entry.value("title", std::string());
    request.message = entry.value("message", std::string());
    request.ticker = entry.value("ticker", std::string());
    request.sound = entry.value("sound", true);
    request.vibrate = entry.value("vibrate", true);
    request.lights = entry.value("lights", true);
    request.smallIcon = entry.value("smallIcon", std::string());
    if (const auto color = entry.find("smallIconColor"); color != entry.end() && color->is_array() && color->size() == 4) {
        request.smallIconColor = engine::Color{(*color)[0].get<float>(), (*color)[1].get<float>(), (*color)[2].get<float>(),
                                               (*color)[3].get<float>()};
    }
    request.largeIcon = entry.value("largeIcon", std::string());
    pending.due = *due;
    return pending;
}

#ifdef TD_HAVE_LIBNOTIFY
/// Shows one notification on the desktop's notification service; false when there is none.
bool ShowOnDesktop(const NotificationRequest& request)
{
    static bool initialised = notify_init("Tumbledown");
    if (!initialised) {
        return false;
    }
    NotifyNotification* note = notify_notification_new(request.title.c_str(), request.message.c_str(), nullptr);
    GError* error = nullptr;
    const bool shown = notify_notification_show(note, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    g_object_unref(G_OBJECT(note));
    return shown;
}
#else
bool ShowOnDesktop(const NotificationRequest&) { return false; }
#endif

} // namespace

std::string FormatNotificationLine(const PendingNotification& pending)
{
    std::ostringstream line;
    line << "notification " << pending.request.id << ' ' << pending.request.delaySeconds << " \"" << pending.request.title
         << "\" \"" << pending.request.message << '"';
    return line.str();
}

NotificationService& NotificationService::Instance()
{
    InstanceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    if (!slot.instance) {
        slot.instance = std::make_shared<LocalNotificationService>(std::filesystem::path(), false);
    }
    return *slot.instance;
}

void NotificationService::SetInstance(std::shared_ptr<NotificationService> instance)
{
    InstanceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.instance = std::move(instance);
}

LocalNotificationService::LocalNotificationService(const std::filesystem::path& folder, bool desktop)
    : m_file(folder, "notifications.json"), m_desktop(desktop), m_owner(MainThreadQueue::Instance().NewOwner())
{
    Load();
}

LocalNotificationService::~LocalNotificationService() { MainThreadQueue::Instance().CancelAll(m_owner); }

void LocalNotificationService::SendNotification(const NotificationRequest& request)
{
    std::erase_if(m_pending, [&](const PendingNotification& pending) { return pending.request.id == request.id; });
    const auto delay = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, request.delaySeconds)));
    m_pending.push_back(PendingNotification{request, WallClock::Now() + delay});
    Save();
    ArmCheck();
}

void LocalNotificationService::CancelAll()
{
    m_pending.clear();
    Save();
}

void LocalNotificationService::Cancel(int id)
{
    const auto removed = std::erase_if(m_pending, [id](const PendingNotification& pending) { return pending.request.id == id; });
    if (removed > 0) {
        Save();
    }
}

void LocalNotificationService::DeliverDue()
{
    const auto now = WallClock::Now();
    std::vector<NotificationRequest> due;
    for (const PendingNotification& pending : m_pending) {
        if (pending.due <= now) {
            due.push_back(pending.request);
        }
    }
    if (due.empty()) {
        return;
    }
    std::erase_if(m_pending, [now](const PendingNotification& pending) { return pending.due <= now; });
    Save();
    for (const NotificationRequest& request : due) {
        Show(request, false);
    }
}

void LocalNotificationService::Show(const NotificationRequest& request, bool whileAway)
{
    engine::Debug::Log(std::string(whileAway ? "Notification delivered while the game was closed " : "Notification ") +
                       std::to_string(request.id) + ": " + request.title + " - " + request.message);
    if (!whileAway && m_desktop && !engine::Application::IsHeadless()) {
        ShowOnDesktop(request);
    }
    m_delivered.push_back(request);
}

void LocalNotificationService::ArmCheck()
{
    if (m_checkArmed || m_pending.empty()) {
        return;
    }
    m_checkArmed = true;
    MainThreadQueue::Instance().Post(m_owner, [this] {
        m_checkArmed = false;
        DeliverDue();
        ArmCheck();
    }, 1.0);
}

void LocalNotificationService::Save()
{
    nlohmann::json list = nlohmann::json::array();
    for (const PendingNotification& pending : m_pending) {
        list.push_back(ToJson(pending));
    }
    m_file.WriteAtomically({{"pending", list}});
}

void LocalNotificationService::Load()
{
    const auto saved = m_file.Read();
    if (!saved || !saved->is_object() || !saved->contains("pending") || !(*saved)["pending"].is_array()) {
        return;
    }
    for (const nlohmann::json& entry : (*saved)["pending"]) {
        if (auto pending = FromJson(entry)) {
            m_pending.push_back(std::move(*pending));
        } else {
            engine::Debug::LogWarning("notifications.json: an entry without a valid id or due time is dropped");
        }
    }
    // What fell due while the game was closed has been shown by the OS in the meantime.
    const auto now = WallClock::Now();
    std::vector<NotificationRequest> shown;
    for (const PendingNotification& pending : m_pending) {
        if (pending.due <= now) {
            shown.push_back(pending.request);
        }
    }
    if (!shown.empty()) {
        std::erase_if(m_pending, [now](const PendingNotification& pending) { return pending.due <= now; });
        Save();
        for (const NotificationRequest& request : shown) {
            Show(request, true);
        }
    }
    ArmCheck();
}

} // namespace platform
