/*
 * Keeps a plan of timed notifications, saves it as JSON after changes and shows each entry once
 * its wall-clock due time has passed. Sending adds an entry and arms a check on the main thread
 * queue, which delivers what is due and arms itself again while entries remain. The constructor
 * loads the saved plan, so entries that expired between runs are reported at once and the rest
 * continue. The pending list in memory is the working copy, and the file is rewritten from it as a
 * whole.
 */
#include "platform/LocalNotificationService.h"

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "platform/Clock.h"
#include "platform/JsonFile.h"
#include "platform/MainThreadQueue.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>

#ifdef TD_HAVE_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace platform {
namespace {

// The due time is saved as an absolute UTC time, so a restart does not begin the wait again; the
// delay is stored only as part of the request. The colour becomes an array of four numbers in the
// order r, g, b, a, which FromJson relies on.
nlohmann::json ToJson(const PendingNotification& pending)
{
    const NotificationRequest& request = pending.request;
    return {{"id", request.id}, {"delay", request.delaySeconds}, {"due", ToIso8601Utc(pending.due)},
        {"title", request.title}, {"message", request.message}, {"ticker", request.ticker}, {"sound", request.sound},
        {"vibrate", request.vibrate}, {"lights", request.lights}, {"smallIcon", request.smallIcon},
        {"smallIconColor",
            {request.smallIconColor.r, request.smallIconColor.g, request.smallIconColor.b, request.smallIconColor.a}},
        {"largeIcon", request.largeIcon}};
}

/// One saved entry; nothing when it lacks an id or a readable due time. A field of the wrong type
/// sets `problem` (the whole file is then unusable).
std::optional<PendingNotification> FromJson(const nlohmann::json& entry, const std::string& path, std::string* problem)
{
    if (!entry.is_object()) {
        *problem = WrongTypeProblem(path, "an object");
        return std::nullopt;
    }
    JsonFields fields(entry, path, problem);
    PendingNotification pending;
    NotificationRequest& request = pending.request;
    // The id is the one request field that must be present; the others may be missing and then
    // keep the defaults of NotificationRequest.
    const bool hasId = fields.Read("id", request.id);
    std::string dueText;
    fields.Read("due", dueText);
    fields.Read("delay", request.delaySeconds);
    fields.Read("title", request.title);
    fields.Read("message", request.message);
    fields.Read("ticker", request.ticker);
    fields.Read("sound", request.sound);
    fields.Read("vibrate", request.vibrate);
    fields.Read("lights", request.lights);
    fields.Read("smallIcon", request.smallIcon);
    fields.Read("largeIcon", request.largeIcon);
    if (const nlohmann::json* color = fields.Find("smallIconColor")) {
        // The size is tested before the parts, and each part's type before its value, so the
        // conversions below see exactly four numbers. For example, [1, 0.5, 0, 1] is accepted,
        // while three numbers or a string among the four make the field fail.
        const bool fourNumbers = color->is_array() && color->size() == 4
            && std::all_of(color->begin(), color->end(),
                [](const nlohmann::json& part) { return part.is_number() && std::fabs(part.get<double>()) <= 1e6; });
        if (!fourNumbers) {
            fields.Fail("smallIconColor", "four numbers");
        } else {
            request.smallIconColor = engine::Color{
                (*color)[0].get<float>(), (*color)[1].get<float>(), (*color)[2].get<float>(), (*color)[3].get<float>()};
        }
    }
    const auto due = ParseIso8601(dueText);
    // Two kinds of failure share this return. With a problem set, Load rejects the whole file;
    // without one, a missing id or an unreadable due time costs just this entry.
    if (!problem->empty() || !hasId || !due) {
        return std::nullopt;
    }
    pending.due = *due;
    return pending;
}

#ifdef TD_HAVE_LIBNOTIFY
/// Shows one notification on the desktop's notification service; false when there is none.
bool ShowOnDesktop(const NotificationRequest& request)
{
    // The static runs notify_init once, at the first notification, and its result is kept for the
    // rest of the process, so a failed start is not tried again.
    static bool initialised = notify_init("Tumbledown");
    if (!initialised) {
        return false;
    }
    // Notification servers read the body (and some the summary) as markup: a bare "<" or "&" would
    // hide the text or the whole notification.
    const std::string title = EscapeNotificationMarkup(request.title);
    const std::string message = EscapeNotificationMarkup(request.message);
    NotifyNotification* note = notify_notification_new(title.c_str(), message.c_str(), nullptr);
    GError* error = nullptr;
    const bool shown = notify_notification_show(note, &error);
    // GLib hands ownership of the error to the caller, so it has to be freed here.
    if (error != nullptr) {
        g_error_free(error);
    }
    // Drops the reference that notify_notification_new returned; without it each notification
    // would leak its object.
    g_object_unref(G_OBJECT(note));
    return shown;
}
#else
bool ShowOnDesktop(const NotificationRequest&)
{
    return false;
}
#endif

} // namespace

// Works in one pass over the input, so the ampersands it inserts are not escaped again: a<b
// becomes a&lt;b. Text that already holds an entity is escaped too, and &lt; turns into &amp;lt;
// so that it shows literally.
std::string EscapeNotificationMarkup(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

// Gives one line of text with the id, the requested delay, then title and message in quotes. Id 7
// with a delay of 60, title Hi and message Back gives: notification 7 60 "Hi" "Back".
std::string FormatNotificationLine(const PendingNotification& pending)
{
    std::ostringstream line;
    line << "notification " << pending.request.id << ' ' << pending.request.delaySeconds << " \""
         << pending.request.title << "\" \"" << pending.request.message << '"';
    return line.str();
}

LocalNotificationService::LocalNotificationService(const std::filesystem::path& folder, bool desktop)
    : m_file(folder, "notifications.json")
    , m_desktop(desktop)
    , m_owner(MainThreadQueue::Instance().NewOwner())
{
    // Comes last because Load may show notifications and arm the check, which needs the owner and
    // the other members ready.
    Load();
}

LocalNotificationService::~LocalNotificationService()
{
    MainThreadQueue::Instance().CancelAll(m_owner);
}

void LocalNotificationService::SendNotification(const NotificationRequest& request)
{
    // An id is planned at most once through this call: sending it again replaces the earlier entry
    // and its due time.
    std::erase_if(m_pending, [&](const PendingNotification& pending) { return pending.request.id == request.id; });
    // A negative delay counts as 0, so the notification is due immediately, but it is still shown
    // by the next check and not within this call.
    const auto delay = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, request.delaySeconds)));
    m_pending.push_back(PendingNotification{request, WallClock::Now() + delay});
    Save();
    ArmCheck();
}

void LocalNotificationService::CancelAll()
{
    // An armed check is left in the queue. It finds nothing due when it runs and does not arm
    // itself again.
    m_pending.clear();
    Save();
}

void LocalNotificationService::Cancel(int id)
{
    const auto removed
        = std::erase_if(m_pending, [id](const PendingNotification& pending) { return pending.request.id == id; });
    // An unknown id changes nothing, so the file is not rewritten.
    if (removed > 0) {
        Save();
    }
}

void LocalNotificationService::DeliverDue()
{
    // One time is used for both collecting and erasing. With two readings, an entry falling due in
    // between would be erased without being shown.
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
    // Saved before anything is shown, so a run that ends during the showing does not leave these
    // entries in the file to be reported again at the next start.
    Save();
    for (const NotificationRequest& request : due) {
        Show(request, false);
    }
}

void LocalNotificationService::Show(const NotificationRequest& request, bool whileAway)
{
    engine::Debug::Log(std::string(whileAway ? "Notification delivered while the game was closed " : "Notification ")
        + std::to_string(request.id) + ": " + request.title + " - " + request.message);
    // Notifications from the time away are only logged and recorded. The desktop result is
    // ignored, since the log line and the record are made either way.
    if (!whileAway && m_desktop && !engine::Application::IsHeadless()) {
        ShowOnDesktop(request);
    }
    m_delivered.Add(request);
}

// Keeps at most one check queued, however many notifications are sent. Polling stops when the list
// is empty, and the next SendNotification starts it again.
void LocalNotificationService::ArmCheck()
{
    if (m_checkArmed || m_pending.empty()) {
        return;
    }
    m_checkArmed = true;
    MainThreadQueue::Instance().Post(
        m_owner,
        [this] {
            // Must be cleared before ArmCheck below, which would otherwise return at once and end
            // the polling.
            m_checkArmed = false;
            DeliverDue();
            ArmCheck();
        },
        1.0);
}

void LocalNotificationService::Save()
{
    // Starting from an explicit array makes an empty plan save as [] and not as null, which Load
    // would reject as a wrong type.
    nlohmann::json list = nlohmann::json::array();
    for (const PendingNotification& pending : m_pending) {
        list.push_back(ToJson(pending));
    }
    m_file.WriteAtomically({{"pending", list}});
}

void LocalNotificationService::Load()
{
    const auto saved = m_file.Read();
    if (!saved) {
        return;
    }
    std::string problem;
    std::vector<PendingNotification> loaded;
    int dropped = 0;
    // Stays null for a document that is not an object, which leads to the rejection below. An
    // object without "pending" is no error and means an empty plan.
    const nlohmann::json* list = saved->is_object() ? &*saved : nullptr;
    if (list == nullptr) {
        problem = "is not a JSON object";
    } else if (const auto found = saved->find("pending"); found == saved->end()) {
        list = nullptr;
    } else if (!found->is_array()) {
        problem = WrongTypeProblem("pending", "an array");
    } else {
        list = &*found;
        // Stops at the first entry with a wrong type, as the file is rejected then anyway. The
        // path names the entry, such as pending[2] for the third.
        for (std::size_t i = 0; i < list->size() && problem.empty(); ++i) {
            if (auto pending = FromJson((*list)[i], "pending[" + std::to_string(i) + "]", &problem)) {
                loaded.push_back(std::move(*pending));
            } else if (problem.empty()) {
                ++dropped;
            }
        }
    }
    if (!problem.empty()) {
        // Nothing of a damaged plan is trusted; the next planning writes a fresh one.
        m_file.Reject(problem);
        // The plan in memory is still empty here, because entries were gathered in a separate list
        // that is only taken over after the check.
        return;
    }
    m_pending = std::move(loaded);
    // Logged once however many entries were dropped. They disappear from the file at the next
    // Save.
    if (dropped > 0) {
        engine::Debug::LogWarning("notifications.json: an entry without a valid id or due time is dropped");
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
        // Written only if something expired, and before the reports, in the same order as in
        // DeliverDue.
        Save();
        for (const NotificationRequest& request : shown) {
            Show(request, true);
        }
    }
    ArmCheck();
}

} // namespace platform
