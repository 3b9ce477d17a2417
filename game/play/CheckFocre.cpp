#include "game/play/CheckFocre.h"

#include "game/play/GameManager.h"

namespace {
void SetBonus(int bonus)
{
    if (GameManager::Instance) {
        GameManager::Instance->valueForce = bonus;
    }
}
} // namespace

void CheckFocre::FocerBig1()
{
    SetBonus(kBig1);
}
void CheckFocre::FocerBig2()
{
    SetBonus(kBig2);
}
void CheckFocre::FocerSmal1()
{
    SetBonus(kSmall1);
}
void CheckFocre::FocerSmal2()
{
    SetBonus(kSmall2);
}
