/*
 * Shows a level's coin total counting up while the camera closes in. Begin resets the clock, shows
 * the label and starts the camera's focus; Update then advances the clock and rewrites the text.
 * The label is built on first use and reused for as long as it exists. Reaching the full total
 * does not end the beat: Update goes on until the label or its active parent is gone, then calls
 * Stop.
 */
#include "game/play/RestBeat.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/UiFactory.h"
#include "game/shell/UIController.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr engine::Color kGold = engine::Color::Hex(0xFFC531);
constexpr engine::Color kInk = engine::Color::Hex(0x1B2440);
} // namespace

std::string RestBeat::TotalText(int coins, float share)
{
    // A cubic ease-out, fast first and slow at the end: 40 coins at share 0.5 give 1 - 0.125 =
    // 0.875, shown as 35.
    const float eased = 1.0f - std::pow(1.0f - std::clamp(share, 0.0f, 1.0f), 3.0f);
    const auto shown = static_cast<int>(std::lround(static_cast<double>(coins) * eased));
    return "TOTAL +" + std::to_string(share >= 1.0f ? coins : std::min(shown, coins));
}

engine::Text* RestBeat::EnsureLabel()
{
    if (m_label) {
        return m_label.Get();
    }
    UIController* ui = SingletonMonoBehavior<UIController>::Instance();
    // Without a panel there is no label, so Begin still moves the camera but the next Update stops
    // the beat.
    if (ui == nullptr || !ui->panelGamePlay) {
        return nullptr;
    }
    // Just above the middle, clear of the body the view closes in on.
    engine::Text* label = engine::UiFactory::CreateText(
        &ui->panelGamePlay->transform(), "txtTotal", "", 110, engine::UiLayout::At({0.5f, 0.5f}, {900, 160}, {0, 220}));
    label->color = kGold;
    label->bold = true;
    label->wrap = false;
    label->outline = true;
    label->outlineColor = kInk;
    label->outlineWidth = 7.0f;
    label->raycastTarget = false;
    label->gameObject().SetActive(false);
    m_label = label;
    return label;
}

void RestBeat::Begin(int coins)
{
    m_running = true;
    m_coins = std::max(0, coins);
    m_elapsed = 0.0f;
    if (engine::Text* label = EnsureLabel()) {
        label->text = TotalText(m_coins, 0.0f);
        label->gameObject().SetActive(true);
    }
    if (engine::VirtualCamera* view = engine::VirtualCamera::Live()) {
        // The factor applies to the current size, so a view of size 10 closes to 5.5.
        view->Focus(view->CurrentOrthographicSize() * kZoom, kZoomSeconds);
    }
}

void RestBeat::Stop()
{
    m_running = false;
    if (m_label) {
        m_label->gameObject().SetActive(false);
    }
}

void RestBeat::Update()
{
    if (!m_running) {
        return;
    }
    // The HUD went (the level ended or was skipped): the beat is over with it.
    if (!m_label || !m_label->gameObject().transform().Parent()
        || !m_label->gameObject().transform().Parent()->gameObject().ActiveInHierarchy()) {
        Stop();
        return;
    }
    m_elapsed += engine::Time::DeltaTime();
    // Negative during the delay, which TotalText clamps to 0; 0.8 s gives (0.8 - 0.2) / 1.2 = 0.5,
    // and the full total stands from 1.4 s.
    m_label->text = TotalText(m_coins, (m_elapsed - kCountDelay) / kCountSeconds);
}
