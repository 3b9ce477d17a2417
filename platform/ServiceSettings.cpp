#include "platform/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace platform {
namespace {

class Reader {
public:
    Reader(const nlohmann::json& object, std::string path, std::vector<std::string>* warnings)
        : m_object(object), m_path(std::move(path)), m_warnings(warnings)
    {
    }

    void Read(const char* key, std::string& out) { Take(key, out, &nlohmann::json::is_string); }
    void Read(const char* key, bool& out) { Take(key, out, &nlohmann::json::is_boolean); }
    void Read(const char* key, float& out) { Take(key, out, &nlohmann::json::is_number); }
    void Read(const char* key, double& out) { Take(key, out, &nlohmann::json::is_number); }

    Reader Child(const char* key) const
    {
        static const nlohmann::json kEmpty = nlohmann::json::object();
        const auto found = m_object.find(key);
        if (found == m_object.end() || !found->is_object()) {
            return Reader(kEmpty, m_path + "." + key, m_warnings);
        }
        return Reader(*found, m_path + "." + key, m_warnings);
    }

private:
    template <class T>
    void Take(const char* key, T& out, bool (nlohmann::json::*test)() const noexcept)
    {
        const auto found = m_object.find(key);
        if (found == m_object.end()) {
            return;
        }
        if (!((*found).*test)()) {
            if (m_warnings != nullptr) {
                m_warnings->push_back("settings: " + m_path + "." + key + " has the wrong type; the default is kept");
            }
            return;
        }
        out = found->get<T>();
    }

    const nlohmann::json& m_object;
    std::string m_path;
    std::vector<std::string>* m_warnings;
};

} // namespace

ServiceSettings ServiceSettings::FromJson(const nlohmann::json& root, std::vector<std::string>* warnings)
{
    ServiceSettings settings;
    if (!root.is_object()) {
        return settings;
    }
    const auto services = root.find("services");
    if (services == root.end() || !services->is_object()) {
        return settings;
    }
    Reader top(*services, "services", warnings);

    Reader mediation = top.Child("mediation");
    mediation.Read("sdkKey", settings.mediation.sdkKey);
    mediation.Read("bannerUnitId", settings.mediation.bannerUnitId);
    mediation.Read("interstitialUnitId", settings.mediation.interstitialUnitId);
    mediation.Read("rewardedUnitId", settings.mediation.rewardedUnitId);
    mediation.Read("mrecUnitId", settings.mediation.mrecUnitId);

    Reader direct = top.Child("directAds");
    direct.Read("bannerUnitId", settings.directAds.bannerUnitId);
    direct.Read("appOpenUnitId", settings.directAds.appOpenUnitId);
    direct.Read("interstitialUnitId", settings.directAds.interstitialUnitId);
    direct.Read("rewardedUnitId", settings.directAds.rewardedUnitId);

    Reader consent = top.Child("consent");
    consent.Read("testDeviceId", settings.consentTestDeviceId);
    consent.Read("autoAccept", settings.consentAutoAccept);
    consent.Read("required", settings.consentRequired);

    Reader attribution = top.Child("attribution");
    attribution.Read("developerKey", settings.attributionDeveloperKey);
    attribution.Read("appleAppId", settings.attributionAppleAppId);
    attribution.Read("secondAppId", settings.attributionSecondAppId);
    attribution.Read("isDebug", settings.attributionDebug);
    attribution.Read("getConversionData", settings.attributionConversionData);

    top.Child("store").Read("host", settings.storeHost);

    Reader ads = top.Child("simulation");
    ads.Read("adsFill", settings.adsFill);
    ads.Read("adLoadDelay", settings.adLoadDelay);
    ads.Read("adLength", settings.adLength);
    ads.Read("rewardPoint", settings.rewardPoint);
    ads.Read("rewardAfterHide", settings.rewardAfterHide);
    ads.Read("displayFails", settings.displayFails);
    ads.Read("interstitialRevenue", settings.interstitialRevenue);
    ads.Read("rewardedRevenue", settings.rewardedRevenue);
    ads.Read("bannerRevenue", settings.bannerRevenue);
    ads.Read("adNetworkName", settings.adNetworkName);
    ads.Read("offline", settings.offline);
    ads.Read("analyticsAvailable", settings.analyticsAvailable);
    ads.Read("analyticsCheckDelay", settings.analyticsCheckDelay);
    ads.Read("remoteFetchDelay", settings.remoteFetchDelay);
    ads.Read("remoteThrottled", settings.remoteThrottled);
    ads.Read("desktopNotifications", settings.desktopNotifications);
    return settings;
}

ServiceSettings ServiceSettings::FromFile(const std::string& file, std::vector<std::string>* warnings)
{
    std::ifstream in(file);
    if (!in) {
        if (warnings != nullptr) {
            warnings->push_back("settings: cannot read " + file + "; the services use their defaults");
        }
        return {};
    }
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded()) {
        if (warnings != nullptr) {
            warnings->push_back("settings: " + file + " is not valid JSON; the services use their defaults");
        }
        return {};
    }
    return FromJson(root, warnings);
}

ServiceSettings& ActiveServiceSettings()
{
    static ServiceSettings settings;
    return settings;
}

} // namespace platform
