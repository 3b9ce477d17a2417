/*
 * Plays one simulated ad at a time as delayed steps on the main thread queue. `Show` schedules the
 * reward point and the end under one owner, while reports to the caller are posted under a second
 * one. `Reach` is the common ending for a natural end, `Finish` and `Close`: it cancels the
 * remaining steps but leaves posted reports to arrive.
 */
#include "platform/FullScreenAdPresenter.h"

#include "engine/core/Engine.h"
#include "platform/ServiceScreens.h"

#include <algorithm>

namespace platform {

FullScreenAdPresenter::FullScreenAdPresenter()
    : m_timeline(MainThreadQueue::Instance().NewOwner())
    , m_delivery(MainThreadQueue::Instance().NewOwner())
{
}

bool FullScreenAdPresenter::Show(const FullScreenAdOptions& options, FullScreenAdCallbacks callbacks)
{
    if (m_showing) {
        return false;
    }
    MainThreadQueue& queue = MainThreadQueue::Instance();
    m_options = options;
    m_options.length = std::max(0.0f, options.length);
    m_callbacks = std::move(callbacks);
    m_showing = true;
    m_rewardEarned = false;
    m_startedAt = queue.Now();
    BuildOverlay();

    // The callback is copied into the task, so a later `Show` that replaces `m_callbacks` cannot
    // change what this ad reports.
    queue.Post(m_delivery, [displayed = m_callbacks.displayed] {
        if (displayed) {
            displayed();
        }
    });
    // With length 5, a reward point of 3 gets its own step; 5 or -1 gets none and leaves the
    // reward to `Reach`.
    const bool rewardBeforeEnd
        = m_options.rewarded && m_options.rewardPoint >= 0.0f && m_options.rewardPoint < m_options.length;
    if (rewardBeforeEnd) {
        queue.Post(
            m_timeline, [this] { EarnReward(); }, m_options.rewardPoint);
    }
    queue.Post(
        m_timeline, [this] { Reach(true); }, m_options.length);
    return true;
}

void FullScreenAdPresenter::Finish()
{
    if (m_showing) {
        Reach(true);
    }
}

void FullScreenAdPresenter::Close()
{
    if (m_showing) {
        Reach(false);
    }
}

float FullScreenAdPresenter::Remaining() const
{
    if (!m_showing) {
        return 0.0f;
    }
    const double elapsed = MainThreadQueue::Instance().Now() - m_startedAt;
    // Clamped because the clock can pass the end before the queue has run the final step.
    return static_cast<float>(std::max(0.0, static_cast<double>(m_options.length) - elapsed));
}

engine::GameObject* FullScreenAdPresenter::Overlay() const
{
    return m_overlay.Get();
}

void FullScreenAdPresenter::Reset()
{
    MainThreadQueue::Instance().CancelAll(m_timeline);
    MainThreadQueue::Instance().CancelAll(m_delivery);
    m_showing = false;
    m_callbacks = {};
    RemoveOverlay();
}

void FullScreenAdPresenter::EarnReward()
{
    if (m_rewardEarned) {
        return;
    }
    m_rewardEarned = true;
    MainThreadQueue::Instance().Post(m_delivery, [rewarded = m_callbacks.rewarded] {
        if (rewarded) {
            rewarded();
        }
    });
}

void FullScreenAdPresenter::Reach(bool playedToEnd)
{
    MainThreadQueue& queue = MainThreadQueue::Instance();
    queue.CancelAll(m_timeline);
    // An early close leaves this false, as does a reward already given at its point.
    const bool rewardAtEnd = playedToEnd && m_options.rewarded && !m_rewardEarned;
    if (rewardAtEnd && !m_options.rewardAfterHide) {
        EarnReward();
    }
    // Posting order decides whether the reward is reported before or after the dismissal.
    queue.Post(m_delivery, [hidden = m_callbacks.hidden] {
        if (hidden) {
            hidden();
        }
    });
    if (rewardAtEnd && m_options.rewardAfterHide) {
        EarnReward();
    }
    // Cleared before the queue delivers `hidden`, so that callback can start the next ad.
    m_showing = false;
    RemoveOverlay();
}

void FullScreenAdPresenter::BuildOverlay()
{
    // Without an engine the ad still runs and reports, just with no overlay.
    if (engine::Engine::HasCurrent()) {
        m_overlay = ServiceScreens::BuildAdOverlay(m_options.title, [this] { Close(); });
    }
}

void FullScreenAdPresenter::RemoveOverlay()
{
    ServiceScreens::Remove(m_overlay.Get());
    m_overlay.Reset();
}

} // namespace platform
