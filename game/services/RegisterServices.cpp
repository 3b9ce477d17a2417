/*
 * Makes the services' types known to the engine and brings the platform services up for a run.
 * InstallServices builds one settings object in stages: the file is read, its warnings are logged,
 * the command line is applied, and the result goes to the platform layer along with the data path.
 */
#include "game/services/RegisterServices.h"

#include "engine/core/Application.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/log/Log.h"
#include "game/data/NotificationData.h"
#include "game/services/AdsManager.h"
#include "game/services/AttributionController.h"
#include "game/services/GDPRScript.h"
#include "game/services/GoogleAdsController.h"
#include "game/services/HandleFireBase.h"
#include "game/services/IOSATTController.h"
#include "game/services/LoadingMana.h"
#include "game/services/NotificationController.h"
#include "game/services/RootManager.h"
#include "platform/ServiceOverrides.h"
#include "platform/Services.h"

void RegisterServicesComponents()
{
    using engine::ComponentRegistry;
    ComponentRegistry::Register<RootManager>();
    ComponentRegistry::Register<AdsManager>();
    ComponentRegistry::Register<GoogleAdsController>();
    ComponentRegistry::Register<HandleFireBase>();
    ComponentRegistry::Register<AttributionController>();
    ComponentRegistry::Register<NotificationController>();
    ComponentRegistry::Register<LoadingMana>();
    ComponentRegistry::Register<GDPRScript>();
    ComponentRegistry::Register<IOSATTController>();
    // The schedule is data that a component points to, not a component, so it takes the other
    // registration call.
    ComponentRegistry::RegisterData<NotificationData>();
}

void InstallServices(engine::Engine& engine)
{
    std::vector<std::string> warnings;
    const std::filesystem::path file = engine::AssetDatabase::Instance().Root() / "settings.json";
    platform::ServiceSettings settings = platform::ServiceSettings::FromFile(file.string(), &warnings);
    for (const std::string& warning : warnings) {
        engine::Debug::LogWarning(warning);
    }
    // Applied after the file so that a command-line value wins, and before InstallLocal, which
    // receives the finished settings.
    platform::ServiceOverrides::FromCommandLine().ApplyTo(settings);
    platform::Services::InstallLocal(engine, settings, engine::Application::DataPath());
}
