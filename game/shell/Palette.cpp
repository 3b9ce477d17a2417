#include "game/shell/Palette.h"

#include "engine/core/StyleSheet.h"
#include "engine/log/Log.h"
#include "game/shell/GameData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using engine::Color;

namespace {

// The authored colours, by their names in the style sheet.
constexpr const char* kUnhurt = "white";
constexpr const char* kHurt = "hurt";
constexpr const char* kFlash = "white";
// The bands from the best (x6) to the plainest (x2).
constexpr std::array<const char*, Palette::kBandCount> kBandNames{"red", "orange", "gold", "green", "blue"};
// The normal heat ramp: blue, teal, gold, orange, red.
constexpr std::array<const char*, 5> kHeatNormal{"heatCold", "teal", "gold", "orange", "red"};
constexpr std::array<const char*, Palette::kZoneGroups> kZoneGroupNames{"red", "orange", "gold", "blue"};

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

template <std::size_t N> std::array<Color, N> Resolve(const std::array<const char*, N>& names)
{
    std::array<Color, N> colours{};
    for (std::size_t i = 0; i < N; ++i) {
        colours[i] = Palette::Named(names[i]);
    }
    return colours;
}

} // namespace

bool Palette::ColorBlind()
{
    return GameData::ColorBlind();
}

std::vector<std::string_view> Palette::SheetNames()
{
    std::vector<std::string_view> names{kUnhurt, kHurt, kFlash};
    names.insert(names.end(), kBandNames.begin(), kBandNames.end());
    names.insert(names.end(), kHeatNormal.begin(), kHeatNormal.end());
    names.insert(names.end(), kZoneGroupNames.begin(), kZoneGroupNames.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Color Palette::Named(std::string_view name)
{
    Color colour = Color::White();
    if (!engine::StyleSheet::NamedColor(name, colour)) {
        engine::Debug::LogError("palette: the style sheet has no colour " + std::string(name) + "; white stands in");
        return Color::White();
    }
    return colour;
}

Color Palette::DiagramUnhurt()
{
    return Named(kUnhurt);
}

Color Palette::DiagramHurt()
{
    return Named(kHurt);
}

Color Palette::DiagramHit(Color authored)
{
    return ColorBlind() ? kSafeHit : authored;
}

Color Palette::DiagramHitSecond(Color authored)
{
    return ColorBlind() ? kSafeHitSecond : authored;
}

Color Palette::Band(int index)
{
    if (index < 0 || index >= kBandCount) {
        return Color::White();
    }
    if (!ColorBlind()) {
        return Named(kBandNames[static_cast<std::size_t>(index)]);
    }
    // The best band (x6) is the brightest end of the ramp, the plainest (x2) the darkest.
    return Ramp(kHeatSafe, 1.0f - static_cast<float>(index) / static_cast<float>(kBandCount - 1));
}

Color Palette::BandFlash()
{
    return Named(kFlash);
}

Color Palette::Heat(float t)
{
    return ColorBlind() ? Ramp(kHeatSafe, t) : Ramp(Resolve(kHeatNormal), t);
}

Color Palette::Untouched()
{
    return Color{1.0f, 1.0f, 1.0f, 0.14f};
}

Color Palette::ZoneGroup(int group)
{
    if (group < 0 || group >= kZoneGroups) {
        return Color::White();
    }
    return Named(kZoneGroupNames[static_cast<std::size_t>(group)]);
}
