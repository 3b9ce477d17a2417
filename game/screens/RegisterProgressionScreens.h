#pragma once

/// Registers the progression screens (map and skin shops, map unlock, coin shop, settings,
/// rating, no-connection) and the rank pop-up's components and data asset under their names.
void RegisterProgressionScreensComponents();
