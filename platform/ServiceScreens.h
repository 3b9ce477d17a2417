#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace platform {

/// The simulated networks' own screens, built with the engine's UI widgets on canvases above
/// the game's, surviving scene loads. Each returns the screen's root object.
class ServiceScreens {
public:
    static constexpr int kBannerOrder = 900;
    static constexpr int kAdOrder = 1000;
    static constexpr int kConsentOrder = 1100;

    /// `AdOverlay`: a dark full-screen page with the caption, a countdown and the close control
    /// `AdClose`, which runs `onClose`.
    static engine::GameObject* BuildAdOverlay(std::string_view title, std::function<void()> onClose);
    /// `AdBanner`: a strip along the bottom edge.
    static engine::GameObject* BuildBanner(std::string_view caption);
    /// `ConsentForm`: a card with a title, the request, `ConsentAccept`, `ConsentDecline` and the
    /// link `ConsentPrivacy`, which opens `privacyUrl` through the application's URL opener. A
    /// URL that is not https is not offered (a warning names it) and the link is left out.
    static engine::GameObject* BuildConsentForm(
        std::function<void()> onAccept, std::function<void()> onDecline, const std::string& privacyUrl = {});
    /// Hides `screen` at once (a script sees it gone in the same frame) and destroys it.
    static void Remove(engine::GameObject* screen);
};

/// Keeps the ad overlay's countdown label in step with the ad on screen.
class AdOverlayView final : public engine::Component {
    TD_COMPONENT(AdOverlayView)
public:
    engine::Ref<engine::Text> countdown;
    void Update() override { Refresh(); }
    void Refresh();
};

} // namespace platform
