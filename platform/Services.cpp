/*
 * Connects the service interfaces to the current context's registry and swaps whole sets of
 * implementations in and out. An Instance call returns what is registered, or first registers a
 * fallback that needs no set-up. InstallLocal copies the settings into the context, sets the data
 * folder, adds the pump and then replaces the services with local ones bound to that folder.
 * Uninstall takes the services out again and empties the queue. As the state belongs to the
 * context, switching contexts switches the services, settings and folder together.
 */
#include "platform/Services.h"

#include "engine/core/Application.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "platform/DesktopOsBridge.h"
#include "platform/FullScreenAdPresenter.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalAttribution.h"
#include "platform/LocalConsentService.h"
#include "platform/LocalDirectAdNetwork.h"
#include "platform/LocalMediationSdk.h"
#include "platform/LocalNotificationService.h"
#include "platform/LocalRemoteConfig.h"
#include "platform/MainThreadQueue.h"
#include "platform/ServicePump.h"

namespace platform {
namespace {

// The folder the installed stand-ins record into, kept in the context.
struct InstalledFolder {
    // Wrapped in a type of its own because the registry looks entries up by type; a bare path
    // would share its slot with any other path stored there.
    std::filesystem::path path;
};

// Returns the stored path itself, so callers can assign to it. An empty path means no data folder
// is installed.
std::filesystem::path& Folder()
{
    return engine::Context::Current().Services().Get<InstalledFolder>().path;
}

engine::ServiceRegistry& Registry()
{
    return engine::Context::Current().Services();
}

} // namespace

// Each interface's service lives in the current context's registry. Until one is registered, the
// first call registers the memory-only stand-in (no data folder, the active knobs). The stand-in's
// constructor reaches the event pump first, so the pump is registered before it and outlives it.

Analytics& Analytics::Instance()
{
    return Registry().GetOr<Analytics>(
        [] { return std::make_shared<LocalAnalytics>(std::filesystem::path(), LocalAnalytics::Options{}); });
}

void Analytics::SetInstance(std::shared_ptr<Analytics> instance)
{
    Registry().Set(std::move(instance));
}

Attribution& Attribution::Instance()
{
    return Registry().GetOr<Attribution>([] { return std::make_shared<LocalAttribution>(std::filesystem::path()); });
}

void Attribution::SetInstance(std::shared_ptr<Attribution> instance)
{
    Registry().Set(std::move(instance));
}

// The reference stays good only while this SDK is registered; code that must survive a SetInstance
// should hold SharedInstance instead.
MediationSdk& MediationSdk::Instance()
{
    return *SharedInstance();
}

// Shares ownership, so a holder keeps its SDK alive even after another one is installed.
std::shared_ptr<MediationSdk> MediationSdk::SharedInstance()
{
    return Registry().GetSharedOr<MediationSdk>(
        [] { return std::make_shared<LocalMediationSdk>(ActiveServiceSettings()); });
}

void MediationSdk::SetInstance(std::shared_ptr<MediationSdk> instance)
{
    Registry().Set(std::move(instance));
}

DirectAdNetwork& DirectAdNetwork::Instance()
{
    return Registry().GetOr<DirectAdNetwork>(
        [] { return std::make_shared<LocalDirectAdNetwork>(ActiveServiceSettings()); });
}

void DirectAdNetwork::SetInstance(std::shared_ptr<DirectAdNetwork> instance)
{
    Registry().Set(std::move(instance));
}

ConsentService& ConsentService::Instance()
{
    return Registry().GetOr<ConsentService>(
        [] { return std::make_shared<LocalConsentService>(std::filesystem::path(), ActiveServiceSettings()); });
}

void ConsentService::SetInstance(std::shared_ptr<ConsentService> instance)
{
    Registry().Set(std::move(instance));
}

NotificationService& NotificationService::Instance()
{
    // The fallback passes false where InstallLocal passes the desktopNotifications setting.
    return Registry().GetOr<NotificationService>(
        [] { return std::make_shared<LocalNotificationService>(std::filesystem::path(), false); });
}

void NotificationService::SetInstance(std::shared_ptr<NotificationService> instance)
{
    Registry().Set(std::move(instance));
}

OsBridge& OsBridge::Instance()
{
    return Registry().GetOr<OsBridge>([] { return std::make_shared<DesktopOsBridge>(); });
}

void OsBridge::SetInstance(std::shared_ptr<OsBridge> instance)
{
    Registry().Set(std::move(instance));
}

RemoteConfig& RemoteConfig::DefaultInstance()
{
    return Registry().GetOr<RemoteConfig>([] { return std::make_shared<MemoryRemoteConfig>(); });
}

void RemoteConfig::SetDefaultInstance(std::shared_ptr<RemoteConfig> instance)
{
    Registry().Set(std::move(instance));
}

MainThreadQueue& MainThreadQueue::Instance()
{
    return Registry().Get<MainThreadQueue>();
}

FullScreenAdPresenter& FullScreenAdPresenter::Instance()
{
    // Uses new instead of make_shared because the expression runs inside a member of the class,
    // where a constructor that is not public can still be called; make_shared would need a public
    // one.
    return Registry().GetOr<FullScreenAdPresenter>(
        [] { return std::shared_ptr<FullScreenAdPresenter>(new FullScreenAdPresenter()); });
}

// There is one settings object per context, and callers get a reference to it, so a change made
// through one is seen by the others.
ServiceSettings& ActiveServiceSettings()
{
    return Registry().Get<ServiceSettings>();
}

// Adds the pump only if the engine has none. A second one would advance the queue twice per frame,
// and a one-second delay would pass in half a second.
void Services::AddPump(engine::Engine& engine)
{
    if (engine.GetSystem<ServicePump>() == nullptr) {
        engine.AddSystem(std::make_unique<ServicePump>());
    }
}

void Services::InstallLocal(
    engine::Engine& engine, const ServiceSettings& settings, const std::filesystem::path& dataFolder)
{
    // The pump and the presenter first: registered before the services, they outlive them.
    MainThreadQueue::Instance();
    FullScreenAdPresenter::Instance();
    ServiceSettings& active = ActiveServiceSettings();
    // Assigns into the registered object instead of replacing it, so references obtained earlier
    // from ActiveServiceSettings stay valid and see the new values. This precedes the services
    // below, which are built from `active`.
    active = settings;
    Folder() = dataFolder;
    AddPump(engine);

    // Replaces whatever was registered, including a fallback created by an earlier Instance call.
    // References to the previous services should not be kept across InstallLocal.
    Analytics::SetInstance(std::make_shared<LocalAnalytics>(
        dataFolder, LocalAnalytics::Options{active.analyticsAvailable, active.analyticsCheckDelay}));
    RemoteConfig::SetDefaultInstance(std::make_shared<LocalRemoteConfig>(
        dataFolder, LocalRemoteConfig::Options{active.remoteFetchDelay, active.remoteThrottled}));
    Attribution::SetInstance(std::make_shared<LocalAttribution>(dataFolder));
    MediationSdk::SetInstance(std::make_shared<LocalMediationSdk>(active));
    DirectAdNetwork::SetInstance(std::make_shared<LocalDirectAdNetwork>(active));
    ConsentService::SetInstance(std::make_shared<LocalConsentService>(dataFolder, active));
    NotificationService::SetInstance(
        std::make_shared<LocalNotificationService>(dataFolder, active.desktopNotifications));
    OsBridge::SetInstance(std::make_shared<DesktopOsBridge>());

    // Acts only when offline is set; false leaves reachability as it was.
    if (active.offline) {
        engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    }
}

// Resets the presenter while the services are still registered, and clears the queue after they
// are removed, so that anything they post on the way out is dropped too. The active settings and
// the engine's pump stay in place.
void Services::Uninstall()
{
    FullScreenAdPresenter::Instance().Reset();
    Analytics::SetInstance(nullptr);
    RemoteConfig::SetDefaultInstance(nullptr);
    Attribution::SetInstance(nullptr);
    MediationSdk::SetInstance(nullptr);
    DirectAdNetwork::SetInstance(nullptr);
    ConsentService::SetInstance(nullptr);
    NotificationService::SetInstance(nullptr);
    OsBridge::SetInstance(nullptr);
    MainThreadQueue::Instance().Clear();
    Folder().clear();
}

// Refers to the live path, which changes with InstallLocal and Uninstall; copy it to keep a value.
const std::filesystem::path& Services::DataFolder()
{
    return Folder();
}

void Services::SetAdsFill(bool fill)
{
    ActiveServiceSettings().adsFill = fill;
}

// Writes to the data folder and does not touch the registered RemoteConfig, so readers' current
// values are not changed by this call itself.
void Services::SetRemoteServerValue(const std::string& key, const std::string& value)
{
    // A file name joined to an empty path would be relative to the working directory, so the value
    // is refused with a warning.
    if (Folder().empty()) {
        engine::Debug::LogWarning("set remote: no data folder is installed; the value is not served");
        return;
    }
    LocalRemoteConfig::WriteServerValue(Folder(), key, value);
}

} // namespace platform
