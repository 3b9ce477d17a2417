#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/StyleSheet.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/CheckFocre.h"
#include "game/screens/LoopLook.h"
#include "game/screens/ScreenLayouts.h"

#include <array>
#include <string>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;

// The home screen is the template panels/PaneHome: the coin balance and settings at the top, the
// title, the shops down the right edge, the power meter's dial and the push button in the lower
// half, and the two upgrade cards at the bottom. The meter's zones come from `kMeterZones`, so
// code draws them onto the dial and times the needle's swing across them.
namespace {

// The dial colours the zones from red to green, weakest to strongest (colour names of the sheet).
constexpr std::array<const char*, kMeterZones.size()> kZoneColours{"red", "orange", "gold", "green"};
constexpr float kSwingSeconds = 1.2f; ///< one way across the meter
/// The rim shows this far outside the zones, on each side.
constexpr float kRimWidth = 18.0f;

/// The time into the swing at which the needle reaches `angle` going right, and coming back.
float RightwardTime(float angle)
{
    return (kMeterZones.front().from - angle) / (kMeterZones.front().from - kMeterZones.back().to) * kSwingSeconds;
}
float LeftwardTime(float angle)
{
    return 2.0f * kSwingSeconds - RightwardTime(angle);
}

Color SheetColour(const char* name)
{
    Color colour = Color::White();
    if (!engine::StyleSheet::NamedColor(name, colour)) {
        engine::Debug::LogError(std::string("main scene: the style sheet has no colour ") + name
            + "; the home screen's meter shows it white");
    }
    return colour;
}

/// A pie slice of the meter from angle `from` to `to`, as a radial fill of a circle.
engine::Image* Slice(
    engine::GameObject& parent, std::string_view name, float from, float to, float diameter, Color color)
{
    engine::Image* slice = UiFactory::CreateFilledImage(parent, name, "circle", UiLayout::Center({diameter, diameter}),
        engine::FillMethod::Radial360, (from - to) / 360.0f, color);
    slice->fillOrigin = engine::Image::kRadialTop;
    slice->fillClockwise = true;
    slice->raycastTarget = false;
    slice->transform().SetLocalRotation(from);
    return slice;
}

/// The zones and their captions on `dial`, drawn over its rim and under everything after it.
void DrawZones(engine::GameObject& dial)
{
    engine::Transform* rim = dial.transform().Find("Rim");
    const auto* rimRect = rim != nullptr ? rim->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (rimRect == nullptr) {
        engine::Debug::LogError("main scene: PaneHome has no Push/Dial/Rim; the meter shows no zones");
        return;
    }
    const float radius = rimRect->sizeDelta.x * 0.5f - kRimWidth;
    int at = rim->GetSiblingIndex() + 1;
    for (std::size_t i = 0; i < kMeterZones.size(); ++i) {
        const MeterZone& zone = kMeterZones[i];
        Slice(dial, "Zone" + std::to_string(i), zone.from, zone.to, 2 * radius, SheetColour(kZoneColours[i]))
            ->transform()
            .SetSiblingIndex(at++);
        const float middle = (zone.from + zone.to) * 0.5f;
        const Vector2 centre = Vector2::Rotate({0.0f, radius * 0.78f}, middle);
        engine::Text* label = LoopLook::Caption(
            &dial, "Label" + std::to_string(i), zone.label, 30, UiLayout::Center({150, 46}, centre));
        label->transform().SetLocalRotation(middle);
        label->transform().SetSiblingIndex(at++);
    }
}

/// The clip "Rotation": the needle swings across the zones and back, and entering a zone calls
/// its `CheckFocre` bonus.
std::shared_ptr<engine::AnimationClip> Swing()
{
    auto clip = engine::AnimationClip::Create("Rotation", 2.0f * kSwingSeconds, engine::WrapMode::Loop);
    clip->AddCurve("Dial/Needle", engine::AnimatedProperty::LocalRotation,
        engine::AnimationCurve({{0.0f, kMeterZones.front().from}, {kSwingSeconds, kMeterZones.back().to},
            {2.0f * kSwingSeconds, kMeterZones.front().from}}));
    // Rightwards each zone counts from its left edge; on the way back from its right edge. The
    // strongest zone is where the needle turns, so it counts once per swing.
    for (const MeterZone& zone : kMeterZones) {
        clip->AddEvent(RightwardTime(zone.from), zone.handler);
    }
    for (std::size_t i = kMeterZones.size() - 1; i-- > 0;) {
        clip->AddEvent(LeftwardTime(kMeterZones[i].to), kMeterZones[i].handler);
    }
    return clip;
}

} // namespace

void FinishPaneHome(MainSceneParts& scene, engine::GameObject& root)
{
    (void)scene;
    engine::Transform* meter = root.transform().Find("Push");
    engine::Transform* dial = meter != nullptr ? meter->Find("Dial") : nullptr;
    auto* swing = meter != nullptr ? meter->gameObject().GetComponent<engine::Animation>() : nullptr;
    if (dial == nullptr || swing == nullptr) {
        engine::Debug::LogError(
            "main scene: PaneHome has no Push/Dial or no Animation on Push; the power meter does not swing");
        return;
    }
    DrawZones(dial->gameObject());
    if (engine::Transform* needle = dial->Find("Needle")) {
        needle->SetLocalRotation(kMeterZones.front().from);
    } else {
        engine::Debug::LogError("main scene: PaneHome has no Push/Dial/Needle; the meter shows no needle");
    }
    swing->AddClip(Swing());
}
