/*
 * Turns the "services" object of a JSON document into a ServiceSettings that starts out with its
 * defaults. A small reader walks one JSON object at a time and overwrites a field only when the
 * key exists and its value passes a type test. Whatever is rejected leaves the default in place
 * and, if the caller gave a list, adds a warning with the source's name and the dotted path.
 * Reading from a file and from a parsed document share the same path after loading.
 */
#include "platform/ServiceSettings.h"

#include "platform/JsonFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace platform {
namespace {

// Reads typed fields from one JSON object. It keeps a reference to that object, so the document
// must outlive the reader; values read are copied out.
class Reader {
public:
    Reader(const nlohmann::json& object, std::string file, std::string path, std::vector<std::string>* warnings)
        : m_object(object)
        , m_file(std::move(file))
        , m_path(std::move(path))
        , m_warnings(warnings)
    {
    }

    void Read(const char* key, std::string& out)
    {
        Take(key, out, [](const nlohmann::json& v) { return v.is_string(); });
    }
    // Only JSON true and false count: 1 or "true" is reported and the default stays.
    void Read(const char* key, bool& out)
    {
        Take(key, out, [](const nlohmann::json& v) { return v.is_boolean(); });
    }
    // A number beyond float's range has no float value (converting it is undefined).
    void Read(const char* key, float& out)
    {
        // The type test comes first because get<double> throws on a non-number. The magnitude is
        // then compared as a double, before any narrowing: 1e39 is refused since float ends near
        // 3.4e38. Integers pass, so 5 reads as 5.0f.
        Take(key, out, [](const nlohmann::json& v) {
            return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
        });
    }
    void Read(const char* key, double& out)
    {
        Take(key, out, [](const nlohmann::json& v) { return v.is_number(); });
    }

    // Steps into a nested object, extending the path: "services" and "simulation" give
    // "services.simulation". It returns a usable reader in every case, so callers can read fields
    // without checking that the group exists. A missing group is silent; one of the wrong type
    // gives a single warning, and its fields then count as missing instead of warning one by one.
    Reader Child(const char* key) const
    {
        // Static because the returned reader holds a reference to it; a local object would be gone
        // when Child returns.
        static const nlohmann::json kEmpty = nlohmann::json::object();
        const auto found = m_object.find(key);
        if (found == m_object.end()) {
            return Reader(kEmpty, m_file, m_path + "." + key, m_warnings);
        }
        if (!found->is_object()) {
            Warn(key);
            return Reader(kEmpty, m_file, m_path + "." + key, m_warnings);
        }
        return Reader(*found, m_file, m_path + "." + key, m_warnings);
    }

private:
    // The common step behind the Read overloads. A missing key is silent, while a key that is
    // present but null fails the test and warns. Testing before get<T> matters, as the conversion
    // throws on a mismatched type. In both early returns `out` is untouched, which is how defaults
    // survive.
    template <class T, class Test> void Take(const char* key, T& out, Test accepts)
    {
        const auto found = m_object.find(key);
        if (found == m_object.end()) {
            return;
        }
        if (!accepts(*found)) {
            Warn(key);
            return;
        }
        out = found->get<T>();
    }

    void Warn(const char* key) const
    {
        if (m_warnings != nullptr) {
            // For a bad adLength given through FromJson this reads "settings:
            // services.simulation.adLength has the wrong type; the default is kept".
            m_warnings->push_back(m_file + ": " + m_path + "." + key + " has the wrong type; the default is kept");
        }
    }

    const nlohmann::json& m_object;
    std::string m_file;
    std::string m_path;
    std::vector<std::string>* m_warnings;
};

} // namespace

namespace {

// Returns plain defaults when the root or its services entry is unusable. Only a wrong type warns;
// a document without services is accepted as asking for the defaults.
ServiceSettings Read(const nlohmann::json& root, const std::string& file, std::vector<std::string>* warnings)
{
    ServiceSettings settings;
    if (!root.is_object()) {
        if (warnings != nullptr) {
            warnings->push_back(file + " is not a JSON object; the services use their defaults");
        }
        return settings;
    }
    const auto services = root.find("services");
    if (services == root.end()) {
        return settings;
    }
    if (!services->is_object()) {
        if (warnings != nullptr) {
            warnings->push_back(file + ": services has the wrong type; the services use their defaults");
        }
        return settings;
    }
    Reader top(*services, file, "services", warnings);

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

    // From here the JSON groups no longer mirror the struct: their fields land directly in
    // ServiceSettings, so a key and its member can differ, as autoAccept and consentAutoAccept do.
    Reader consent = top.Child("consent");
    consent.Read("testDeviceId", settings.consentTestDeviceId);
    consent.Read("privacyUrl", settings.privacyUrl);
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

} // namespace

// No file is involved, so warnings start with the fixed label "settings".
ServiceSettings ServiceSettings::FromJson(const nlohmann::json& root, std::vector<std::string>* warnings)
{
    return Read(root, "settings", warnings);
}

ServiceSettings ServiceSettings::FromFile(const std::string& file, std::vector<std::string>* warnings)
{
    // The installed assets may be read-only, so a bad file is reported and left where it is.
    const JsonFileRead read = ReadJsonFile(file);
    if (read.state != JsonFileRead::State::Ok) {
        // Only a missing file gets fixed wording; for other failures the reader's own problem text
        // completes the sentence after the file name.
        if (warnings != nullptr) {
            warnings->push_back(file + " " + (read.state == JsonFileRead::State::Missing ? "is missing" : read.problem)
                + "; the services use their defaults");
        }
        return {};
    }
    return Read(read.document, file, warnings);
}

} // namespace platform
