#include "platform/Services.h"

#include "engine/core/Application.h"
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

std::filesystem::path& Folder()
{
    static std::filesystem::path folder;
    return folder;
}

} // namespace

void Services::AddPump(engine::Engine& engine)
{
    if (engine.GetSystem<ServicePump>() == nullptr) {
        engine.AddSystem(std::make_unique<ServicePump>());
    }
}

void Services::InstallLocal(
    engine::Engine& engine, const ServiceSettings& settings, const std::filesystem::path& dataFolder)
{
    ServiceSettings& active = ActiveServiceSettings();
    active = settings;
    Folder() = dataFolder;
    AddPump(engine);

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

    if (active.offline) {
        engine::Application::OverrideReachability(engine::NetworkReachability::NotReachable);
    }
}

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

const std::filesystem::path& Services::DataFolder()
{
    return Folder();
}

void Services::SetAdsFill(bool fill)
{
    ActiveServiceSettings().adsFill = fill;
}

void Services::SetRemoteServerValue(const std::string& key, const std::string& value)
{
    if (Folder().empty()) {
        engine::Debug::LogWarning("set remote: no data folder is installed; the value is not served");
        return;
    }
    LocalRemoteConfig::WriteServerValue(Folder(), key, value);
}

} // namespace platform
