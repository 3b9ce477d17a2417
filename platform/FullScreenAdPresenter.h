#pragma once

#include "engine/core/Ref.h"
#include "platform/MainThreadQueue.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace platform {

/// How one full-screen ad plays.
struct FullScreenAdOptions {
    std::string title = "Ad"; ///< caption of the overlay
    float length = 5.0f; ///< seconds until it has played to its end
    bool rewarded = false;
    float rewardPoint = -1.0f; ///< seconds in at which the reward is earned; < 0 or >= length: at the end
    bool rewardAfterHide = false; ///< at the end, report the reward just after the dismissal
};

/// What a shown ad reports, each on the main thread through the event pump.
struct FullScreenAdCallbacks {
    std::function<void()> displayed;
    std::function<void()> rewarded;
    std::function<void()> hidden;
};

/// Puts the simulated networks' full-screen ads on screen: one at a time, as the object
/// `AdOverlay` (with the caption, a countdown and the close control `AdClose`) that exists only
/// while an ad is on screen. The ad runs on the event pump's clock, so headless it plays on
/// simulated time. Main thread only.
class FullScreenAdPresenter {
public:
    static FullScreenAdPresenter& Instance();

    bool IsShowing() const { return m_showing; }
    /// Starts an ad. False (and nothing happens) while another ad is on screen.
    bool Show(const FullScreenAdOptions& options, FullScreenAdCallbacks callbacks);
    /// The ad on screen plays to its end now (its reward, if any, is earned). No-op without one.
    void Finish();
    /// The player closes the ad now; a reward not yet earned is lost. No-op without one.
    void Close();
    /// Seconds left until the ad has played to its end (0 without one).
    float Remaining() const;
    const FullScreenAdOptions& Current() const { return m_options; }
    /// The overlay object while an ad is on screen and an engine runs, else nullptr.
    engine::GameObject* Overlay() const;

    /// Drops the ad on screen without reporting anything (tests, engine teardown).
    void Reset();

private:
    FullScreenAdPresenter();
    void Reach(bool playedToEnd);
    void EarnReward();
    void BuildOverlay();
    void RemoveOverlay();

    MainThreadQueue::Owner m_timeline; ///< the playing ad's own steps (reward point, end)
    MainThreadQueue::Owner m_delivery; ///< what it reports, which outlives an early close
    FullScreenAdOptions m_options;
    FullScreenAdCallbacks m_callbacks;
    bool m_showing = false;
    bool m_rewardEarned = false;
    double m_startedAt = 0.0;
    engine::Ref<engine::GameObject> m_overlay;
};

} // namespace platform
