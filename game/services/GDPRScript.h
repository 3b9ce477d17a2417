#pragma once

#include "engine/core/Component.h"
#include "platform/ConsentService.h"

#include <memory>
#include <string>

/// Asks the consent service whether a privacy consent form must be shown, and shows it while
/// consent is required. From its creation on, no ad is requested until the question is answered
/// (`RootManager::CanRequestAds`), so no ad shows behind the form.
class GDPRScript : public engine::Component {
    TD_COMPONENT(GDPRScript)
public:
    std::shared_ptr<platform::ConsentForm> _consentForm; ///< the form most recently loaded

    /// Registers the question with `RootManager` before any ad network starts up.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadForm();

private:
    /// Expires with the component, so the service's late answers are dropped.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
