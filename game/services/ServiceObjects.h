#pragma once

/// Builds the long-lived service objects, each named after its component: `RootManager`,
/// `AdsManager` (with its canvas holding `_loadingAds`, `btn_X_ads` and `loadAd_ResumeApp`),
/// `GoogleAdsController`, `HandleFireBase` and `AttributionController`. Ids and keys come from the
/// active service settings. Call inside a scene builder; in any scene after the first these are
/// duplicates that remove themselves, so a scene started on its own still has its services.
void BuildServiceObjects();
