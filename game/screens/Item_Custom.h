#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/screens/PlayerInfo.h"

namespace engine {
class Text;
}

class Counter_Custom;

/// One row of the rank pop-up: a name, and a place counter showing the rank (main count) and
/// the bone count (second count).
class Item_Custom : public engine::Component {
    TD_COMPONENT(Item_Custom)
public:
    engine::Ref<engine::GameObject> content; ///< the row's visible content
    engine::Ref<engine::Text> username;
    engine::Ref<Counter_Custom> placeCounter;
    int score = 0;

    void Fields(engine::FieldVisitor& visitor) override;

    int Sorce() const { return score; }

    /// The name, then `SetRank(rank)`.
    void Initialize(const PlayerInfo& playerInfo, int rank);
    void SetPlayerInfo(const PlayerInfo& playerInfo);
    /// The rank at once.
    void SetRank(int rank);
    /// The bone count at once.
    void Initialize_Bone(int count);
    void SetRank_Bone(int count);
    void ShowContent();
    void HideContent();
};
