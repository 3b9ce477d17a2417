#pragma once

#include "engine/core/Context.h"
#include "platform/ServiceSettings.h"

#include <optional>

namespace platform {

/// The stand-ins' knobs as given on the command line; each set one overrides settings.json.
struct ServiceOverrides {
    std::optional<bool> adsFill;
    std::optional<float> adLoadDelay;
    std::optional<float> adLength;
    std::optional<float> rewardPoint;
    std::optional<bool> displayFails;
    std::optional<bool> consentAutoAccept;
    std::optional<bool> analyticsAvailable;
    std::optional<float> remoteFetchDelay;

    bool operator==(const ServiceOverrides&) const = default;

    void ApplyTo(ServiceSettings& settings) const
    {
        auto apply = [](const auto& value, auto& target) {
            if (value) {
                target = *value;
            }
        };
        apply(adsFill, settings.adsFill);
        apply(adLoadDelay, settings.adLoadDelay);
        apply(adLength, settings.adLength);
        apply(rewardPoint, settings.rewardPoint);
        apply(displayFails, settings.displayFails);
        apply(consentAutoAccept, settings.consentAutoAccept);
        apply(analyticsAvailable, settings.analyticsAvailable);
        apply(remoteFetchDelay, settings.remoteFetchDelay);
    }

    /// The overrides of this run's command line (filled by `AddServiceOptions`), kept in the
    /// current context.
    static ServiceOverrides& FromCommandLine() { return engine::Context::Current().Services().Get<ServiceOverrides>(); }
};

} // namespace platform
