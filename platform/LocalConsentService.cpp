/*
 * Answers consent requests from the settings and a saved answer, and shows the form that changes
 * that answer. Update works out m_inEea and m_status, LoadForm hands out a form once an update has
 * found that one applies, and showing the form leads through PutFormOnScreen to Answer, which
 * saves the result. A non-null m_closed marks a form as on screen from PutFormOnScreen until
 * Answer. Callbacks to the caller go through the main thread queue under m_owner.
 */
#include "platform/LocalConsentService.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "platform/Clock.h"
#include "platform/JsonFile.h"
#include "platform/MainThreadQueue.h"
#include "platform/ServiceScreens.h"

#include <mutex>

namespace platform {
namespace {

class LocalConsentForm final : public ConsentForm {
public:
    explicit LocalConsentForm(std::weak_ptr<LocalConsentService*> service)
        : m_service(std::move(service))
    {
    }
    void Show(std::function<void(std::optional<FormError>)> closed) override
    {
        // The lock fails once the service is gone; the form then shows nothing and closed is not
        // called.
        if (auto service = m_service.lock()) {
            (*service)->PutFormOnScreen(std::move(closed));
        }
    }

private:
    std::weak_ptr<LocalConsentService*> m_service;
};

} // namespace

const char* ToString(ConsentStatus status)
{
    switch (status) {
    case ConsentStatus::Unknown:
        return "Unknown";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    return "Unknown";
}

LocalConsentService::LocalConsentService(const std::filesystem::path& folder, const ServiceSettings& settings)
    : m_settings(settings)
    , m_file(folder, "consent.json")
    , m_owner(MainThreadQueue::Instance().NewOwner())
{
    if (const auto saved = m_file.Read()) {
        // A damaged record counts as no answer: the form is asked again.
        std::string problem = saved->is_object() ? "" : "is not a JSON object";
        JsonFields fields(*saved, "", &problem);
        bool accepted = false;
        std::string time;
        fields.Read("accepted", accepted);
        fields.Read("time", time);
        if (problem.empty()) {
            // The status stays Unknown even with a saved answer, until Update combines the answer
            // with the geography.
            m_answer = accepted;
        } else {
            m_file.Reject(problem);
        }
    }
}

LocalConsentService::~LocalConsentService()
{
    MainThreadQueue::Instance().CancelAll(m_owner);
    RemoveForm();
}

void LocalConsentService::Update(
    const ConsentRequestParameters& parameters, std::function<void(std::optional<FormError>)> done)
{
    // Reachability is sampled at the call, not when the reply is delivered 0.2 seconds later; an
    // offline reply leaves the earlier status in place.
    const bool online = engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
    const DebugGeography geography = parameters.consentDebugSettings.debugGeography;
    MainThreadQueue::Instance().Post(
        m_owner,
        [this, online, geography, done = std::move(done)] {
            if (!online) {
                if (done) {
                    done(FormError{2, "Error making request: the consent service cannot be reached."});
                }
                return;
            }
            m_updated = true;
            // consentRequired counts only while the debug geography is Disabled; a geography that
            // is neither EEA nor Disabled gives NotRequired whatever the setting says. With
            // Disabled, consentRequired set and no saved answer, m_inEea is true and the status
            // becomes Required.
            m_inEea = geography == DebugGeography::EEA
                || (geography == DebugGeography::Disabled && m_settings.consentRequired);
            m_status = !m_inEea ? ConsentStatus::NotRequired
                                : (m_answer ? ConsentStatus::Obtained : ConsentStatus::Required);
            if (done) {
                done(std::nullopt);
            }
        },
        0.2);
}

bool LocalConsentService::IsConsentFormAvailable() const
{
    return m_updated && m_inEea;
}

void LocalConsentService::LoadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done)
{
    std::weak_ptr<LocalConsentService*> handle = m_self;
    MainThreadQueue::Instance().Post(
        m_owner,
        [this, handle, done = std::move(done)] {
            if (!done) {
                return;
            }
            // Checked at delivery, so an Update that completes between the LoadForm call and this
            // point still counts.
            if (!IsConsentFormAvailable()) {
                done(nullptr, FormError{1, "No available form can be built."});
                return;
            }
            done(std::make_shared<LocalConsentForm>(handle), std::nullopt);
        },
        0.1);
}

void LocalConsentService::PutFormOnScreen(std::function<void(std::optional<FormError>)> closed)
{
    if (m_closed) {
        MainThreadQueue::Instance().Post(m_owner, [closed = std::move(closed)] {
            if (closed) {
                closed(FormError{3, "A consent form is already on screen."});
            }
        });
        return;
    }
    // Wrapping the callback keeps the pointer non-null even when the callback is empty, so
    // FormOnScreen holds true either way.
    m_closed = std::make_shared<std::function<void(std::optional<FormError>)>>(std::move(closed));
    if (engine::Engine::HasCurrent()) {
        m_formObject = ServiceScreens::BuildConsentForm(
            [this] { Answer(true); }, [this] { Answer(false); }, m_settings.privacyUrl);
    }
    if (m_settings.consentAutoAccept && engine::Application::IsHeadless()) {
        // The number ties the timer to its form: if form 1 is answered by hand and form 2 opens
        // within the second, the first timer compares 1 with 2 and leaves form 2 alone.
        const int form = ++m_formsShown;
        MainThreadQueue::Instance().Post(
            m_owner,
            [this, form] {
                if (form == m_formsShown) {
                    Answer(true);
                }
            },
            1.0);
    }
}

void LocalConsentService::Answer(bool accepted)
{
    if (!m_closed) {
        return;
    }
    m_answer = accepted;
    m_status = ConsentStatus::Obtained;
    m_file.WriteAtomically({{"accepted", accepted}, {"time", ToIso8601Utc(WallClock::Now())}});
    // The on-screen mark is cleared before the callback is posted, so the callback may show
    // another form at once.
    auto closed = std::move(m_closed);
    m_closed.reset();
    RemoveForm();
    MainThreadQueue::Instance().Post(m_owner, [closed] {
        if (closed && *closed) {
            (*closed)(std::nullopt);
        }
    });
}

void LocalConsentService::RemoveForm()
{
    ServiceScreens::Remove(m_formObject.Get());
    m_formObject.Reset();
}

} // namespace platform
