#pragma once

#include "engine/core/Action.h"
#include "engine/core/Routine.h"
#include "game/shell/Singleton.h"

#include <optional>
#include <string_view>

/// The global ad switches shared by both ad networks, and the capping timers that space
/// interstitials. Long-lived: the first instance survives every scene load; a later one
/// destroys its own object. Reached through `Singleton<RootManager>::Instance`.
class RootManager : public Singleton<RootManager> {
    TD_COMPONENT(RootManager)
public:
    bool isShowAds = true; ///< master switch of the banner, interstitial and rewarded requests
    bool isCapInter = true; ///< an interstitial may be shown now; only the capping timer writes it
    bool isShowAoA = true; ///< the direct network may show an app-open ad
    bool isCapCollap = false; ///< raised by the second capping timer; no ad decision reads it
    bool isTestNotifile = false; ///< schedule a test notification at start
    int numberIOS = 0; ///< "OnAoaIos" after `LoadDataIOS`
    bool InNewVersion = false; ///< the persistent flag "KEY_NEWVERSION"
    int yData = 0; ///< scratch value of the "OnAoaIos" parse

    /// Invoked each time the capping timer raises `isCapInter`, right after it does: the moment an
    /// interstitial may be shown again, so the mediated network (`AdsManager`) asks for its next
    /// one then. An event, not a call, so the switches know nothing of the networks that read
    /// them. Static: it holds whatever subscribed, whichever singleton woke first.
    inline static engine::Action onCapInterRaised;

    void Fields(engine::FieldVisitor& visitor) override;

    /// Registers the first instance and keeps its object across scene loads. `--no-ads` turns
    /// `isShowAds` and `isShowAoA` off here: that run shows no advertisement at all, app-open ads
    /// at launch and on resume included (the scene's switch `isShowAds` alone leaves those on).
    void Awake() override;
    void Start() override;

    /// Whether the ad networks may be asked for ads now: never in a `--no-ads` run, and not while
    /// the consent question asked by the launch screen is open (until the consent service reports
    /// that consent was given, refused, or is not required). A run that asks no consent question
    /// may request ads at once.
    bool CanRequestAds() const;
    /// The launch screen has asked the consent question of this run; ads wait for its answer.
    void ConsentAsked() { m_consentAsked = true; }

    /// Starts the interstitial capping timer (a running one starts over). Called when an
    /// interstitial of either network has been dismissed.
    void CappingInter();
    /// Starts the second capping timer, on `isCapCollap` and `GameData::TimeCollap()`.
    void CappingCollap();
    /// Reads the remote setting "OnAoaIos" into `numberIOS` when it is a whole 32-bit number.
    void LoadDataIOS();

    /// `isCapInter` := false, then once a second counts from `start` towards
    /// `GameData::TimeInterAds()`; the flag rises (and `onCapInterRaised` is invoked) when the
    /// count reaches it, so 28 s after the start for 30, at once for 2, never for 1 or less.
    engine::Routine TimerCapInter(float start);
    engine::Routine TimerCapInter2(float start);

    /// A 32-bit signed decimal integer with optional sign and surrounding white space, as the
    /// remote settings are written; nothing for anything else (empty, "4.5", "abc", out of range).
    static std::optional<int> ParseRemoteInt(std::string_view text);

private:
    bool m_consentAsked = false;
    engine::RoutineHandle m_capInter;
    engine::RoutineHandle m_capCollap;
};
