/*
 * Stores a zone's push bonus in the game manager; each handler looks its value up in kMeterZones
 * at compile time, so a bonus is changed in that table alone.
 */
#include "game/play/CheckFocre.h"

#include "game/play/GameManager.h"

namespace {

/// The bonus of the zone whose handler is `handler`.
constexpr int BonusOf(void (CheckFocre::*handler)())
{
    for (const MeterZone& zone : kMeterZones) {
        if (zone.handler == handler) {
            return zone.bonus;
        }
    }
    // Zero means no zone has this handler, so a zone's own bonus must not be 0 or SetBonus won't
    // compile.
    return 0;
}

template <void (CheckFocre::*Handler)()> void SetBonus()
{
    static_assert(BonusOf(Handler) != 0, "every meter handler has a zone in kMeterZones");
    if (GameManager::Instance) {
        GameManager::Instance->valueForce = BonusOf(Handler);
    }
}

} // namespace

void CheckFocre::FocerBig1()
{
    SetBonus<&CheckFocre::FocerBig1>();
}
void CheckFocre::FocerBig2()
{
    SetBonus<&CheckFocre::FocerBig2>();
}
void CheckFocre::FocerSmal1()
{
    SetBonus<&CheckFocre::FocerSmal1>();
}
void CheckFocre::FocerSmal2()
{
    SetBonus<&CheckFocre::FocerSmal2>();
}
