/*
 * Watches the store's count of failure spells and shows a card for a while when it grows. Build
 * makes the hidden card and wires it; Start picks the count to compare with, and Update does the
 * showing and hiding from then on.
 */
#include "game/shell/SaveNotice.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/UiFactory.h"

namespace {

// Above the panels (0) and their pop-ups, so a notice shows whatever screen is up.
constexpr int kSortingOrder = 50;

} // namespace

void SaveNotice::Start()
{
    const engine::StoreWriteHealth& health = engine::PlayerPrefs::Current().WriteHealth();
    // With 3 spells and one still going on this stores 2, so the first Update sees 3 > 2 and shows
    // the card; with none going on it stores 3 and the card stays hidden.
    m_seenSpells = health.failureSpells - (health.failing ? 1 : 0);
}

void SaveNotice::Update()
{
    if (!toast) {
        return;
    }
    const engine::StoreWriteHealth& health = engine::PlayerPrefs::Current().WriteHealth();
    // Unscaled: the skip and slow motion change the time scale, and the notice is about the disk.
    const float now = engine::Time::UnscaledTime();
    // A new spell restarts the time: shown at 10 s the card goes at 13 s, but another spell at 12
    // s keeps it until 15 s.
    if (health.failureSpells > m_seenSpells) {
        m_seenSpells = health.failureSpells;
        m_hideAt = now + kShowSeconds;
        toast->SetActive(true);
    } else if (toast->ActiveSelf() && now >= m_hideAt) {
        toast->SetActive(false);
    }
}

void SaveNotice::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("toast", toast);
}

SaveNotice& SaveNotice::Build()
{
    using engine::UiFactory;
    using engine::UiLayout;
    engine::Canvas* canvas = UiFactory::CreateCanvas("SaveNotice", kSortingOrder);
    auto* notice = canvas->gameObject().AddComponent<SaveNotice>();
    engine::GameObject* card = UiFactory::CreatePanel(
        canvas, "toast", UiLayout::At({0.5f, 1.0f}, {820, 110}, {0, -40}), engine::Color{0.1f, 0.1f, 0.12f, 0.85f});
    card->GetComponent<engine::Image>()->raycastTarget = false;
    UiFactory::CreateText(card, "Text", kText, 46, UiLayout::Stretch(20, 0, 20, 0))->color = engine::Color::White();
    card->SetActive(false);
    notice->toast = card;
    return *notice;
}
