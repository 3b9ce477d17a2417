/*
 * Asks the consent service for the current consent state, then loads and shows a form for as long
 * as consent is required. Awake registers the open question with RootManager, Start sends the
 * update request, and LoadForm carries on from its answer. The steps are chained through
 * callbacks, each of which first checks that the component still exists.
 */
#include "game/services/GDPRScript.h"

#include "engine/log/Log.h"
#include "game/services/RootManager.h"
#include "platform/ServiceSettings.h"

namespace {

std::string Describe(const platform::FormError& error)
{
    return std::to_string(error.errorCode) + ": " + error.message;
}

} // namespace

void GDPRScript::Awake()
{
    if (RootManager* root = Singleton<RootManager>::Instance.Get()) {
        root->ConsentAsked();
    }
}

void GDPRScript::Start()
{
    platform::ConsentDebugSettings debug;
    debug.debugGeography = platform::DebugGeography::EEA;
    debug.testDeviceHashedIds = {platform::ActiveServiceSettings().consentTestDeviceId};
    platform::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.consentDebugSettings = debug;

    // The callbacks capture a raw this, so they also carry a weak pointer that expires in
    // OnDestroy and must be tested before any member is touched.
    const std::weak_ptr<int> alive = m_lifetime;
    platform::ConsentService::Instance().Update(parameters, [this, alive](std::optional<platform::FormError> error) {
        if (alive.expired()) {
            return;
        }
        if (error) {
            engine::Debug::LogError("Consent information update failed: " + Describe(*error));
            return;
        }
        if (platform::ConsentService::Instance().IsConsentFormAvailable()) {
            LoadForm();
        }
    });
}

void GDPRScript::OnDestroy()
{
    m_lifetime.reset();
}

void GDPRScript::LoadForm()
{
    const std::weak_ptr<int> alive = m_lifetime;
    platform::ConsentService::Instance().LoadForm(
        [this, alive](std::shared_ptr<platform::ConsentForm> form, std::optional<platform::FormError> error) {
            if (alive.expired()) {
                return;
            }
            if (error) {
                engine::Debug::LogError("Consent form failed to load: " + Describe(*error));
                return;
            }
            _consentForm = form;
            // A form that loads while consent is not required is kept in _consentForm but not
            // shown.
            if (platform::ConsentService::Instance().Status() == platform::ConsentStatus::Required && _consentForm) {
                _consentForm->Show([this, alive](std::optional<platform::FormError> closeError) {
                    if (alive.expired()) {
                        return;
                    }
                    if (closeError) {
                        engine::Debug::LogError("Consent form failed: " + Describe(*closeError));
                        return;
                    }
                    // Closing the form leads to a fresh load, which reads the status again: still
                    // Required shows the new form, any other status ends the cycle. A close error
                    // ends it too.
                    LoadForm();
                });
            }
        });
}
