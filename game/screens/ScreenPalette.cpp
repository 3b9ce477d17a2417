/*
 * Holds the palette in use as one file-wide pointer, which Use sets and Current reads, falling
 * back to Standard.
 */
#include "game/screens/ScreenPalette.h"

#include "game/screens/LoopLook.h"

namespace {

const ScreenPalette* g_current = nullptr;

} // namespace

const ScreenPalette& ScreenPalette::Standard()
{
    // Built once, on the first call; the reference stays valid until the program ends.
    static const ScreenPalette standard{
        engine::Color::White(),
        engine::Color::Hex(0xE53935),
        {LoopLook::kRed, LoopLook::kOrange, LoopLook::kGold, LoopLook::kGreen, LoopLook::kBlue},
        engine::Color::White(),
    };
    return standard;
}

const ScreenPalette& ScreenPalette::Current()
{
    return g_current != nullptr ? *g_current : Standard();
}

void ScreenPalette::Use(const ScreenPalette& palette)
{
    // Keeps the address, not a copy.
    g_current = &palette;
}
