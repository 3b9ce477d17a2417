/*
 * Writes the coin amount into the pop-up's text, either the default payout at Start or a given sum
 * through Show.
 */
#include "game/play/CoinFly.h"

#include "game/shell/GameData.h"
#include "game/shell/UtilGame.h"

#include <string>
#include <utility>

void CoinFly::Start()
{
    // Skipped once Show has run, as Start would overwrite its sum.
    if (txt && !m_shown) {
        // Appended rather than concatenated: GCC 12 warns falsely on "+" + std::string at -O2.
        std::string label = "+";
        label += std::to_string(UtilGame::SaturatingAdd(GameData::CoinUp(), 1));
        txt->text = std::move(label);
    }
}

void CoinFly::Show(int coins)
{
    m_shown = true;
    if (txt) {
        std::string label = "+";
        label += std::to_string(coins);
        txt->text = std::move(label);
    }
}
