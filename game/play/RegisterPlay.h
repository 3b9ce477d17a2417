#pragma once

/// Registers the ragdoll play's components (game manager, spawner, layout, ragdoll parts, push,
/// rest detector, cameras, ground sound, coin pop-up, slow motion) and its data tables
/// (`DataLevel`, `DataForce`) under their authored names, the animation events of the pusher
/// (`ActionPush.OnEffect`, `ActionPush.StopAnim`) and of the power meter (`CheckFocre.FocerBig1`
/// ...), and names the limbs' physics layer. Call before any clip is loaded; safe to call again.
void RegisterPlayComponents();

/// The physics layer of every ragdoll part ("Player"); the launchers' sight rays look for it.
inline constexpr int kLimbLayer = 6;
