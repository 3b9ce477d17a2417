#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/play/CameraFollow.h"
#include "game/play/CoinFly.h"
#include "game/play/PopupPool.h"

#include <vector>

/// The "+N" pop-ups of hard impacts, kept readable: impacts less than `kMergeSeconds` apart add
/// to one pop-up that grows and rides along with the body, and at most `kMaxOnScreen` are up at
/// once (a new one takes the place of the oldest). A pop-up goes `kLifetime` after its last
/// impact. Lives on the game manager's object; the coin label counts coins on its own.
class CoinPopups : public engine::Component {
    TD_COMPONENT(CoinPopups)
public:
    static constexpr float kMergeSeconds = 0.4f; ///< game time between impacts that share a pop-up
    static constexpr float kLifetime = 1.0f; ///< game time a pop-up stays after its last impact
    static constexpr int kMaxOnScreen = 3;
    static constexpr float kGrowthPerImpact = 0.12f; ///< extra scale per merged impact
    static constexpr float kMaxScale = 1.8f;
    static constexpr float kHeadScale = 1.35f; ///< a head hit's pop-up is this much larger
    static constexpr float kLift = 2.5f; ///< world units above the body part it follows

    engine::Template* coinTemplate = nullptr; ///< the pop-up (a `CoinFly` label)

    /// One hard impact paying `coins` at `position`, by the part `follow` (may be null); `head`
    /// makes its pop-up larger.
    void Impact(engine::Vector2 position, int coins, bool head, engine::Transform* follow);
    /// Pop-ups up now.
    int Count() const;
    /// Impacts in the current run of quick ones, 0 for the first (the coin tick's pitch step).
    int Combo() const { return m_combo; }

    void Start() override;
    void LateUpdate() override;

private:
    struct Popup {
        engine::Ref<engine::GameObject> object;
        engine::Ref<CoinFly> label;
        FollowTarget follow;
        engine::Vector2 anchor; ///< where it stands once the part is gone
        int coins = 0;
        int impacts = 0;
        bool head = false;
        float lastImpact = 0.0f; ///< game time
    };

    void Place(Popup& popup) const;
    void DropGone();

    std::vector<Popup> m_popups; ///< oldest first
    PopupPool m_pool; ///< a pop-up that goes is parked here until the next one
    float m_lastImpact = -1.0f;
    int m_combo = 0;
};
