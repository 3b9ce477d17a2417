#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

/// The two seconds between rest and the leaderboard: the main view eases in onto the body and a
/// "TOTAL +N" label counts the level's coins up from 0. Lives on the game manager's object; its
/// label `txtTotal` is made once, on the play HUD, so it goes when the HUD goes (the level's end,
/// or the skip). The rest timing is the detector's; this only shows it.
class RestBeat : public engine::Component {
    TD_COMPONENT(RestBeat)
public:
    static constexpr float kZoom = 0.55f; ///< the view's size at the end, share of its size
    static constexpr float kZoomSeconds = 1.8f;
    static constexpr float kCountSeconds = 1.2f; ///< game time the count-up takes
    static constexpr float kCountDelay = 0.2f; ///< game time before it starts

    /// Starts the beat for a level that paid `coins`.
    void Begin(int coins);
    /// The label's text for `coins` counted `share` (0..1) of the way.
    static std::string TotalText(int coins, float share);
    bool Running() const { return m_running; }
    engine::Text* Label() const { return m_label.Get(); }

    void Update() override;

private:
    engine::Text* EnsureLabel();
    void Stop();

    engine::Ref<engine::Text> m_label;
    bool m_running = false;
    int m_coins = 0;
    float m_elapsed = 0.0f;
};
