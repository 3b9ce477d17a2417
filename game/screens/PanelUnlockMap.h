#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <array>

namespace engine {
class Text;
}

/// The offer of a locked map, opened over the home screen when the level cycle reaches one of
/// maps 4 to 7 that is still locked. The level just won is cleared; the player watches the
/// map's videos (the count is the map shop's too) and plays it, or gives up and goes back to
/// map 1. While videos are missing it stays up and no level is spawned.
class PanelUnlockMap : public engine::Component {
    TD_COMPONENT(PanelUnlockMap)
public:
    // One group per lockable map (4 to 7); at most one is shown.
    engine::Ref<engine::GameObject> item4, item5, item6, item7;
    // Their progress texts ("1/3").
    engine::Ref<engine::Text> txtVideo4, txtVideo5, txtVideo6, txtVideo7;

    void Fields(engine::FieldVisitor& visitor) override;
    /// Clears the level and shows the group of the current map, when it is one of maps 4 to 7.
    void OnEnable() override;

    /// The video buttons of maps 4, 5, 6 and 7.
    void BtnCoin();
    void BtnCoin5();
    void BtnCoin6();
    void BtnCoin7();
    /// Gives the offer up: map 1's level starts. Videos already credited stay credited.
    void BtnExit();

    using ObjectField = engine::Ref<engine::GameObject> PanelUnlockMap::*;
    using TextField = engine::Ref<engine::Text> PanelUnlockMap::*;
    /// The fields of maps 4 to 7, in map order.
    static const std::array<ObjectField, 4> kItems;
    static const std::array<TextField, 4> kProgressTexts;

private:
    void WatchVideo(int map);
    /// One video credited to map `map` (4 to 7); the last one needed starts the map and closes
    /// the panel.
    void CreditVideo(int map);
};
