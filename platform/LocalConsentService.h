#pragma once

#include "engine/core/Ref.h"
#include "platform/ConsentService.h"
#include "platform/MainThreadQueue.h"
#include "platform/RecordFile.h"
#include "platform/ServiceSettings.h"

#include <filesystem>

namespace engine {
class GameObject;
}

namespace platform {

/// The local consent service. A device counts as in the EEA when the request's debug geography
/// says so or `consentRequired` is set; there consent is required until the user answers the
/// form, and the answer is kept in `consent.json`. A shown form is the modal `ConsentForm` with
/// the controls `ConsentAccept` and `ConsentDecline`; headless with `consentAutoAccept` it is
/// accepted by itself one second after it appears.
class LocalConsentService final : public ConsentService {
public:
    LocalConsentService(const std::filesystem::path& folder, const ServiceSettings& settings);
    ~LocalConsentService() override;

    void Update(
        const ConsentRequestParameters& parameters, std::function<void(std::optional<FormError>)> done) override;
    bool IsConsentFormAvailable() const override;
    ConsentStatus Status() const override { return m_status; }
    void LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) override;

    /// The form on screen is answered now (scenario, tests). No-op without one.
    void Answer(bool accepted);
    bool FormOnScreen() const { return m_closed != nullptr; }
    /// The answer kept so far: accepted, declined, or none.
    std::optional<bool> Answered() const { return m_answer; }

    // Used by the form.
    void PutFormOnScreen(std::function<void(std::optional<FormError>)> closed);

private:
    void RemoveForm();

    const ServiceSettings& m_settings;
    RecordFile m_file;
    MainThreadQueue::Owner m_owner;
    bool m_updated = false;
    bool m_inEea = false;
    ConsentStatus m_status = ConsentStatus::Unknown;
    std::optional<bool> m_answer;
    std::shared_ptr<std::function<void(std::optional<FormError>)>> m_closed;
    engine::Ref<engine::GameObject> m_formObject;
    int m_formsShown = 0;
    /// Forms hold this weakly, so a form that outlives its service does nothing.
    std::shared_ptr<LocalConsentService*> m_self = std::make_shared<LocalConsentService*>(this);
};

} // namespace platform
