#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ToString(ConsentStatus status);

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

/// Why a consent step failed.
struct FormError {
    int errorCode = 0;
    std::string message;
};

/// A loaded consent form. Showing it puts the form on screen; `closed` runs once the user has
/// answered (or with an error when it cannot show).
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    virtual void Show(std::function<void(std::optional<FormError>)> closed) = 0;
};

/// The direct network's consent service: whether a privacy form must be shown, and the form.
/// Main thread only; callbacks arrive on the main thread.
class ConsentService {
public:
    virtual ~ConsentService() = default;

    static ConsentService& Instance();
    static void SetInstance(std::shared_ptr<ConsentService> instance);

    /// Asks the service for the device's consent requirements.
    virtual void Update(const ConsentRequestParameters& parameters, std::function<void(std::optional<FormError>)> done)
        = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual ConsentStatus Status() const = 0;
    virtual void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) = 0;
};

} // namespace platform
