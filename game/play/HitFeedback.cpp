/*
 * Turns a hard impact into a camera shake and a brief slowdown, both growing with the energy.
 * HardImpact starts them, Update counts down the stop and then the cooldown in unscaled time, and
 * EndStop gives the time scale back, also when the component is disabled.
 */
#include "game/play/HitFeedback.h"

#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "game/play/GameManager.h"
#include "game/shell/GameData.h"

#include <algorithm>

// Maps one to four times the threshold onto 0 to 1: energy 50 against 20 is 2.5 times, so 1.5 / 3
// = 0.5.
float HitFeedback::Strength(float energy, float threshold)
{
    if (threshold <= 0.0f) {
        return 0.0f;
    }
    return std::clamp((energy / threshold - 1.0f) / (kFullEnergy - 1.0f), 0.0f, 1.0f);
}

void HitFeedback::HardImpact(float energy, float threshold)
{
    if (GameData::ReduceMotion()) {
        return;
    }
    // Only while the body tumbles: the rest beat and the screens after it keep their timing.
    const GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr || !manager->isPlay) {
        return;
    }
    const float strength = Strength(energy, threshold);
    if (engine::VirtualCamera* view = engine::VirtualCamera::Live()) {
        view->Shake(kShakeLeast + (kShakeMost - kShakeLeast) * strength, kShakeSeconds);
    }
    // Only the stop is refused here; the shake above has already been asked for.
    if (m_stopLeft > 0.0f || m_cooldownLeft > 0.0f || engine::Time::TimeScale() != 1.0f) {
        return;
    }
    m_stopLeft = kShortestStop + (kLongestStop - kShortestStop) * strength;
    engine::Time::SetTimeScale(kStopScale);
}

void HitFeedback::Update()
{
    const float real = engine::Time::UnscaledDeltaTime();
    if (m_stopLeft > 0.0f) {
        m_stopLeft -= real;
        if (m_stopLeft <= 0.0f) {
            EndStop();
        }
        return;
    }
    m_cooldownLeft = std::max(0.0f, m_cooldownLeft - real);
}

void HitFeedback::OnDisable()
{
    if (m_stopLeft > 0.0f) {
        EndStop();
    }
}

void HitFeedback::EndStop()
{
    m_stopLeft = 0.0f;
    m_cooldownLeft = kCooldown;
    // Someone else set the time scale meanwhile (skip, win screen, slow-motion keys): theirs stands.
    if (engine::Time::TimeScale() == kStopScale) {
        engine::Time::SetTimeScale(1.0f);
    }
}
