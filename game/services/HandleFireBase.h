#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/Analytics.h"

#include <string>

/// The facade of the analytics and remote-configuration services: starts both once, installs the
/// local defaults of the remote settings, fetches them once per launch and activates them. The
/// game logs its analytics events through `HandleFireBase::Instance->LogEventWithString(name)`;
/// callers check that `Instance` exists first. Long-lived: the first facade survives every scene
/// load; a later one destroys its whole object.
class HandleFireBase : public engine::Component {
    TD_COMPONENT(HandleFireBase)
public:
    static constexpr const char* INTERSTITIAL_ADS = "ads_inter_show_";
    static constexpr const char* REWARD_ADS = "ads_reward_show_";

    platform::DependencyStatus dependencyStatus = platform::DependencyStatus::UnavailableOther;
    static inline engine::Ref<HandleFireBase> Instance;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void LogEventWithString(const std::string& eventName);
    void LogEventWithFloat(const std::string& eventName, const std::string& parameterName, float value);
    void LogLevelStart(int level);
    void LogLevelEnd(int level);

    /// Starts the one fetch of this launch; its completion is handled on the main thread and
    /// touches only the remote-configuration service and the log.
    void FetchDataAsync();
    void FetchData() { FetchDataAsync(); }

private:
    void OnDependencies(platform::DependencyStatus status);

    bool m_started = false;
};
