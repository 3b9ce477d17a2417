/*
 * Shows the coins of hard impacts as labels that merge, grow and follow a body part. Impact either
 * adds to the newest pop-up or takes an object from the pool; LateUpdate then drops expired ones
 * and moves the rest. New entries go to the back of m_popups, so the front is the one to evict and
 * the back the one to merge into.
 */
#include "game/play/CoinPopups.h"

#include "game/shell/UtilGame.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

void CoinPopups::Impact(engine::Vector2 position, int coins, bool head, engine::Transform* follow)
{
    const float now = engine::Time::GameTime();
    // A negative m_lastImpact means no impact yet, so the first one doesn't count as quick.
    const bool quick = m_lastImpact >= 0.0f && now - m_lastImpact < kMergeSeconds;
    m_combo = quick ? UtilGame::SaturatingAdd(m_combo, 1) : 0;
    m_lastImpact = now;
    // Expired or destroyed pop-ups go first, so the merge below can't pick one whose object is
    // gone.
    DropGone();

    if (quick && !m_popups.empty()) {
        Popup& latest = m_popups.back();
        latest.coins = UtilGame::SaturatingAdd(latest.coins, coins);
        latest.impacts = UtilGame::SaturatingAdd(latest.impacts, 1);
        latest.head = latest.head || head;
        latest.lastImpact = now;
        if (follow != nullptr) {
            latest.follow = follow;
        }
        latest.anchor = position;
        if (latest.label) {
            latest.label->Show(latest.coins);
        }
        // The pop bounces again with every coin it takes in.
        if (auto* animation = latest.object->GetComponent<engine::Animation>()) {
            animation->Play();
        }
        Place(latest);
        return;
    }

    // The combo is already updated here, so Combo() works even without a template.
    if (coinTemplate == nullptr) {
        return;
    }
    while (static_cast<int>(m_popups.size()) >= kMaxOnScreen) {
        m_pool.Release(m_popups.front().object.Get(), 0.0f);
        m_popups.erase(m_popups.begin());
    }
    engine::GameObject* object = m_pool.Take(coinTemplate, &transform(), *this);
    if (object == nullptr) {
        return;
    }
    Popup popup;
    popup.object = object;
    popup.label = object->GetComponent<CoinFly>();
    popup.follow = follow;
    popup.anchor = position;
    popup.coins = coins;
    popup.impacts = 1;
    popup.head = head;
    popup.lastImpact = now;
    if (popup.label) {
        popup.label->Show(coins);
    }
    Place(popup);
    m_popups.push_back(popup);
}

void CoinPopups::Start()
{
    // Enough for a full screen and as many again going in the same frame, built before play.
    if (coinTemplate != nullptr) {
        m_pool.Prepare(coinTemplate, 2 * kMaxOnScreen, &transform(), *this);
    }
}

int CoinPopups::Count() const
{
    return static_cast<int>(std::count_if(
        m_popups.begin(), m_popups.end(), [](const Popup& popup) { return static_cast<bool>(popup.object); }));
}

void CoinPopups::Place(Popup& popup) const
{
    if (!popup.object) {
        return;
    }
    // The anchor follows the part while it exists and so keeps its last position once the part is
    // gone.
    if (engine::Transform* node = popup.follow.Node()) {
        popup.anchor = node->Position();
    }
    popup.object->transform().SetPosition(popup.anchor + engine::Vector2{0.0f, kLift});
    // Four impacts give 1 + 0.12 * 3 = 1.36, and from eight on the cap of 1.8 holds. The head
    // factor comes after the cap, so a head pop-up can reach 2.43.
    const float grown = std::min(kMaxScale, 1.0f + kGrowthPerImpact * static_cast<float>(popup.impacts - 1));
    const float scale = grown * (popup.head ? kHeadScale : 1.0f);
    popup.object->transform().SetLocalScale({scale, scale});
}

void CoinPopups::DropGone()
{
    const float now = engine::Time::GameTime();
    for (Popup& popup : m_popups) {
        if (popup.object && now - popup.lastImpact >= kLifetime) {
            m_pool.Release(popup.object.Get(), 0.0f);
            // An empty handle marks the entry for the erase below, which also removes entries
            // whose object was destroyed elsewhere.
            popup.object = nullptr;
        }
    }
    std::erase_if(m_popups, [](const Popup& popup) { return !popup.object; });
}

void CoinPopups::LateUpdate()
{
    DropGone();
    for (Popup& popup : m_popups) {
        Place(popup);
    }
}
