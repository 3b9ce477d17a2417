#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine

class Item_Cus2;

/// The invented ranking of the leaderboard panel, in which the player always climbs. Each time
/// the panel shows, the stored rank falls by a few places; the list scrolls from the middle to
/// the top under a floating row of the player, then the player's row settles fourth from the
/// top, with three better-ranked rows above it. Every other row is derived from the player's own
/// rank and value.
class Popup_cus2 : public engine::Component {
    TD_COMPONENT(Popup_cus2)
public:
    engine::Ref<engine::ScrollRect> scrollView; ///< vertical position 0 (bottom) to 1 (top)
    engine::Ref<engine::RectTransform> contentRect; ///< the list's content; left alone
    std::vector<engine::Ref<Item_Cus2>> items; ///< the rows, top to bottom (at least 5)
    int valuePlayer = 0; ///< the player's value shown this time
    engine::Ref<engine::GameObject> playerItemContainer; ///< the floating row of the player
    engine::Ref<engine::Text> username; ///< the floating row's texts
    engine::Ref<engine::Text> rankname;
    engine::Ref<engine::Text> valuename;
    engine::Ref<engine::GameObject> obj;
    int x = 0;
    int y = 0;
    int index = 0; ///< the player's row goes into items[index - 1]
    int valueRank = 0; ///< the player's rank shown this time
    int y2 = 0;
    int rank = 0;
    int bone = 0;
    bool isTop = false; ///< the player reached rank 1 during this run

    /// Seconds the list takes to scroll from the middle to the top.
    static constexpr float kScrollSeconds = 1.0f;

    void Fields(engine::FieldVisitor& visitor) override;
    void OnEnable() override;

    void Init();
    void OnClickShow();
    void show(std::function<void()> onComplete);
    void InfoPlayer();
    void SetUp_Player();
    void SetUp_TopGame();
    void ScrollRank(bool isUp, std::function<void()> onComplete);
};
