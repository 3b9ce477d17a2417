#pragma once

#include "engine/core/Component.h"

#include <array>

/// The power meter's zones: each sets the push bonus; the last zone reached before the release
/// counts. The zones themselves (where they lie, their bonuses and captions) are `kMeterZones`.
class CheckFocre : public engine::Component {
    TD_COMPONENT(CheckFocre)
public:
    void FocerBig1();
    void FocerBig2();
    void FocerSmal1();
    void FocerSmal2();
};

/// One zone of the power meter's dial.
struct MeterZone {
    float from; ///< needle angle where the zone starts, degrees (positive: left of upright)
    float to; ///< needle angle where it ends, degrees
    int bonus; ///< `GameManager::valueForce` while the zone counts, kg·unit/s
    const char* label; ///< the zone's caption on the dial
    void (CheckFocre::*handler)(); ///< the handler the needle calls on entering the zone
};

/// The meter left to right: the needle swings from the weakest bonus to the strongest and back.
/// The home screen draws the dial and times the needle's calls from it; each handler sets its
/// own zone's bonus.
inline constexpr std::array<MeterZone, 4> kMeterZones{{
    {75.0f, 35.0f, 400, "+400", &CheckFocre::FocerSmal2},
    {35.0f, 0.0f, 500, "+500", &CheckFocre::FocerSmal1},
    {0.0f, -40.0f, 1500, "+1500", &CheckFocre::FocerBig2},
    {-40.0f, -75.0f, 1600, "+1600", &CheckFocre::FocerBig1},
}};
