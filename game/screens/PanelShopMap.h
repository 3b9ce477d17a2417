#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <array>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

/// The map shop, opened from the home screen with the level cleared: all seven maps, the
/// current one marked, a select control for every open map and, for each of maps 4 to 7 while
/// locked, a video button with its progress ("1/3"). Picking a map closes the shop and starts
/// that map's level; an unlock leaves the shop open. Keeps no state of its own: everything is in
/// `GameData`, shared with the map-unlock panel.
class PanelShopMap : public engine::Component {
    TD_COMPONENT(PanelShopMap)
public:
    static constexpr int kMaps = 7;

    // Each map's unlock control (its video button); maps 1 to 3 have none in use.
    engine::Ref<engine::GameObject> btnBuyMap1, btnBuyMap2, btnBuyMap3, btnBuyMap4, btnBuyMap5, btnBuyMap6, btnBuyMap7;
    // Each map's select control; those of maps 4 to 7 show only while the map is unlocked.
    engine::Ref<engine::GameObject> btnFreeMap1, btnFreeMap2, btnFreeMap3, btnFreeMap4, btnFreeMap5, btnFreeMap6,
        btnFreeMap7;
    // The mark on each select control: `freeOn` for the current map, `freeOff` for the others.
    engine::Ref<engine::Image> imgFreeMap1, imgFreeMap2, imgFreeMap3, imgFreeMap4, imgFreeMap5, imgFreeMap6,
        imgFreeMap7;
    std::string freeOn; ///< sprite of the current map's mark
    std::string freeOff; ///< sprite of the other maps' marks
    // Progress of maps 4 to 7 ("0/2").
    engine::Ref<engine::Text> txtVideo4, txtVideo5, txtVideo6, txtVideo7;

    void Fields(engine::FieldVisitor& visitor) override;
    /// `Init()`, then the banner.
    void OnEnable() override;

    /// Brings the controls, progress texts and marks up to date from `GameData`.
    void Init();

    void Select_Map1();
    void Select_Map2();
    void Select_Map3();
    void Select_Map4();
    void Select_Map5();
    void Select_Map6();
    void Select_Map7();
    /// Closes the shop, shows the home screen and starts the current map's level.
    void OnOffFree();

    void Buy_Map4();
    void Buy_Map5();
    void Buy_Map6();
    void Buy_Map7();

    /// Back to the home screen, with the current map's level.
    void BtnBack();
    /// To the coin shop; the level stays cleared until the coin shop is left.
    void BtnShopCoin();

    using ObjectField = engine::Ref<engine::GameObject> PanelShopMap::*;
    using ImageField = engine::Ref<engine::Image> PanelShopMap::*;
    using TextField = engine::Ref<engine::Text> PanelShopMap::*;
    /// The fields of map 1 to 7, in map order (the progress texts: maps 4 to 7).
    static const std::array<ObjectField, kMaps> kBuyControls;
    static const std::array<ObjectField, kMaps> kSelectControls;
    static const std::array<ImageField, kMaps> kMarks;
    static const std::array<TextField, 4> kProgressTexts;

private:
    /// Select handler of map `map` (1 to 7).
    void SelectMap(int map);
    /// Unlock handler of map `map` (4 to 7).
    void BuyMap(int map);
    /// One video credited to map `map` (4 to 7), from the handler or its video's callback.
    void CreditVideo(int map);
};
