#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace platform {

/// Ad unit ids of the mediation SDK (16 hexadecimal digits each) and its SDK key.
struct MediationIds {
    std::string sdkKey;
    std::string bannerUnitId;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    std::string mrecUnitId;
};

/// Ad unit ids of the direct ad network, in that network's format.
struct DirectAdIds {
    std::string bannerUnitId;
    std::string appOpenUnitId;
    std::string interstitialUnitId;
    std::string rewardedUnitId; ///< the network's sample id for rewarded ads
};

/// Build settings and simulation knobs of the local service stand-ins, read from the "services"
/// object of assets/settings.json; command-line flags and scenario commands change the knobs.
/// Ids, keys and hosts live here, never as literals in code.
struct ServiceSettings {
    MediationIds mediation;
    DirectAdIds directAds;
    std::string consentTestDeviceId; ///< 32 hexadecimal digits
    std::string privacyUrl; ///< the privacy policy the consent form links to (https)
    std::string attributionDeveloperKey;
    std::string attributionAppleAppId; ///< the other platform's application id (not read here)
    std::string attributionSecondAppId; ///< a second platform's application id (not read here)
    bool attributionDebug = false;
    bool attributionConversionData = true;
    std::string storeHost; ///< host of the app store's product page

    // Simulation knobs.
    bool adsFill = true; ///< the simulated networks have ads to serve
    float adLoadDelay = 1.0f; ///< seconds from a load request to its result
    float adLength = 5.0f; ///< seconds a full-screen ad plays
    float rewardPoint = -1.0f; ///< seconds into a rewarded ad at which the reward is granted; < 0: at its end
    bool rewardAfterHide = false; ///< a finished rewarded ad reports its reward just after its dismissal
    bool displayFails = false; ///< every full-screen display fails (the SDK's display-failed path)
    double interstitialRevenue = 0.0125; ///< US dollars per shown interstitial
    double rewardedRevenue = 0.02; ///< US dollars per shown rewarded video
    double bannerRevenue = 0.0008; ///< US dollars per banner impression
    std::string adNetworkName = "Local Test Network"; ///< network name reported with impressions
    bool offline = false; ///< force the internet as not reachable
    bool consentAutoAccept = true; ///< headless: a shown consent form is accepted by itself
    bool consentRequired = true; ///< the consent service treats the device as in the EEA
    bool analyticsAvailable = true; ///< the analytics dependency check answers available
    float analyticsCheckDelay = 0.1f; ///< seconds the dependency check takes
    float remoteFetchDelay = 0.25f; ///< seconds from a remote-config fetch request to its answer
    bool remoteThrottled = false; ///< the remote-config server throttles every fetch
    bool desktopNotifications = true; ///< show due notifications on the desktop when it offers a service

    /// Reads `root["services"]` (missing keys keep their defaults). Wrongly typed values (and
    /// numbers a float cannot hold) are skipped with a warning naming the field appended to
    /// `warnings`. Never throws.
    static ServiceSettings FromJson(const nlohmann::json& root, std::vector<std::string>* warnings = nullptr);
    /// Reads settings.json at `file` as `FromJson` does, the warnings naming the file. A missing
    /// or unreadable file, a folder in its place, bad JSON or nesting deeper than `kMaxJsonDepth`
    /// give the defaults and a warning; the file is left in place (the assets may be read-only).
    static ServiceSettings FromFile(const std::string& file, std::vector<std::string>* warnings = nullptr);
};

/// The settings the installed stand-ins use (the current context's); scenario commands and flags
/// change them in place. Main thread only.
ServiceSettings& ActiveServiceSettings();

} // namespace platform
