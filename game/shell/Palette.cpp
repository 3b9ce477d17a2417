#include "game/shell/Palette.h"

#include "game/shell/GameData.h"

#include <algorithm>
#include <array>
#include <cmath>

using engine::Color;

namespace {

// The normal heat ramp: blue, teal, gold, orange, red.
constexpr std::array kHeatNormal{
    Color::Hex(0x3D5AFE), Color::Hex(0x22C1C3), Color::Hex(0xFFC531), Color::Hex(0xFF8A23), Color::Hex(0xF2474B)};
// The colour-blind ramp: dark blue to yellow, steadily lighter, with no red-green step.
constexpr std::array kHeatSafe{
    Color::Hex(0x00306F), Color::Hex(0x3E4D7A), Color::Hex(0x7C7B78), Color::Hex(0xBCAF6F), Color::Hex(0xFDE737)};
// Okabe and Ito's blue and vermilion: apart for every common deficiency, and both far from white.
constexpr Color kSafeHit = Color::Hex(0xD55E00);
constexpr Color kSafeHitSecond = Color::Hex(0x0072B2);

template <std::size_t N> Color Ramp(const std::array<Color, N>& stops, float t)
{
    const float at = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f) * static_cast<float>(N - 1);
    const std::size_t low = std::min(static_cast<std::size_t>(at), N - 2);
    const float mix = at - static_cast<float>(low);
    const Color& a = stops[low];
    const Color& b = stops[low + 1];
    return {a.r + (b.r - a.r) * mix, a.g + (b.g - a.g) * mix, a.b + (b.b - a.b) * mix, 1.0f};
}

} // namespace

bool Palette::ColorBlind()
{
    return GameData::ColorBlind();
}

Color Palette::DiagramHit(Color authored)
{
    return ColorBlind() ? kSafeHit : authored;
}

Color Palette::DiagramHitSecond(Color authored)
{
    return ColorBlind() ? kSafeHitSecond : authored;
}

Color Palette::Band(int index, Color authored)
{
    if (!ColorBlind() || index < 0 || index >= kBandCount) {
        return authored;
    }
    // The best band (x6) is the brightest end of the ramp, the plainest (x2) the darkest.
    return Ramp(kHeatSafe, 1.0f - static_cast<float>(index) / static_cast<float>(kBandCount - 1));
}

Color Palette::Heat(float t)
{
    return ColorBlind() ? Ramp(kHeatSafe, t) : Ramp(kHeatNormal, t);
}

Color Palette::Untouched()
{
    return Color{1.0f, 1.0f, 1.0f, 0.14f};
}
