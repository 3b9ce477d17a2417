#pragma once

/// The rank pop-up's demo scene ("RankPopupDemo"): the pop-up shows as the scene starts, and
/// three buttons show it again, hide it and reset its stored rank.
inline constexpr const char* kRankPopupDemoSceneName = "RankPopupDemo";
inline constexpr int kRankPopupDemoBuildIndex = 2;

/// Builds the demo scene: camera, canvas, the controller with its pop-up template, the three
/// buttons and the `Demo_Custom` trigger.
void BuildRankPopupDemoScene();
