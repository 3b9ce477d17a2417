#include "game/screens/ProgressionLook.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;

namespace {

struct MapLook {
    Color sky;
    Color far; ///< distant hills
    Color ground;
    Color slope;
    Color sun;
    const char* hazard; ///< sprite of the hazard drawn on the slope
    Color hazardColour;
};

// Meadow, desert, snow, night, volcano, jungle, candy.
const std::array<MapLook, 7> kMaps{{
    {Color::Hex(0x8ED6FF), Color::Hex(0xB7E4A8), Color::Hex(0x4CAF50), Color::Hex(0x7CB342), Color::Hex(0xFFF176),
        "circle", Color::Hex(0x37474F)},
    {Color::Hex(0xFFD59A), Color::Hex(0xF3B97A), Color::Hex(0xC98B45), Color::Hex(0xE0A458), Color::Hex(0xFFFFFF),
        "icon_star", Color::Hex(0xE53935)},
    {Color::Hex(0xBFE3FF), Color::Hex(0xE3F2FD), Color::Hex(0xFFFFFF), Color::Hex(0x90A4AE), Color::Hex(0xFFFDE7),
        "icon_settings", Color::Hex(0x78909C)},
    {Color::Hex(0x33408A), Color::Hex(0x4A5AA8), Color::Hex(0x263238), Color::Hex(0x546E7A), Color::Hex(0xFFF9C4),
        "circle", Color::Hex(0xFF5252)},
    {Color::Hex(0xFF9E80), Color::Hex(0xBF5B3C), Color::Hex(0x4E342E), Color::Hex(0x6D4C41), Color::Hex(0xFFCC80),
        "icon_star", Color::Hex(0xFFD54F)},
    {Color::Hex(0xA5D6A7), Color::Hex(0x66BB6A), Color::Hex(0x2E7D32), Color::Hex(0x558B2F), Color::Hex(0xFFF59D),
        "icon_settings", Color::Hex(0xB0BEC5)},
    {Color::Hex(0xF8BBD0), Color::Hex(0xE1BEE7), Color::Hex(0xBA68C8), Color::Hex(0xEC407A), Color::Hex(0xFFFFFF),
        "circle", Color::Hex(0x7E57C2)},
}};

struct SkinLook {
    Color head, hair, torso, hips, upperArm, lowerArm, hand, upperLeg, lowerLeg, shoe;
    bool clown;
    bool suit;
};

constexpr Color kTone = Color::Hex(0xF2C29B);
const std::array<SkinLook, 5> kSkins{{
    // Gym, Clown, Soccer, Suit, Normal.
    {kTone, Color::Hex(0xFFFFFF), Color::Hex(0xE53935), Color::Hex(0x1E3A8A), kTone, kTone, kTone, Color::Hex(0x1E3A8A),
        kTone, Color::Hex(0x424242), false, false},
    {Color::Hex(0xFAFAFA), Color::Hex(0xFF7043), Color::Hex(0xFDD835), Color::Hex(0x8E24AA), Color::Hex(0xFDD835),
        Color::Hex(0x8E24AA), Color::Hex(0xFFFFFF), Color::Hex(0x8E24AA), Color::Hex(0x43A047), Color::Hex(0xE53935),
        true, false},
    {kTone, Color::Hex(0x4E342E), Color::Hex(0x2E7D32), Color::Hex(0xFAFAFA), Color::Hex(0x2E7D32), kTone, kTone,
        Color::Hex(0xFAFAFA), Color::Hex(0x2E7D32), Color::Hex(0x212121), false, false},
    {kTone, Color::Hex(0x5D4037), Color::Hex(0x212121), Color::Hex(0x263238), Color::Hex(0x212121),
        Color::Hex(0x212121), kTone, Color::Hex(0x263238), Color::Hex(0x263238), Color::Hex(0x000000), false, true},
    {kTone, Color::Hex(0x6D4C41), Color::Hex(0x1E88E5), Color::Hex(0x3949AB), Color::Hex(0x1E88E5), kTone, kTone,
        Color::Hex(0x3949AB), Color::Hex(0x3949AB), Color::Hex(0xFAFAFA), false, false},
}};

/// A decoration: an image that takes no pointer, centred at `at` of its parent's middle.
engine::Image* Piece(engine::UiParent parent, std::string_view name, std::string_view sprite, Vector2 at, Vector2 size,
    Color colour, float rotation = 0.0f)
{
    engine::Image* image = UiFactory::CreateImage(parent, name, sprite, UiLayout::Center(size, at), colour);
    image->raycastTarget = false;
    if (rotation != 0.0f) {
        image->transform().SetLocalRotation(rotation);
    }
    return image;
}

/// A limb or body part with a dark outline: the outline goes into `outlines` (drawn first, so
/// the figure has one silhouette), the part into `parts`.
void Part(engine::GameObject& outlines, engine::GameObject& parts, std::string_view name, std::string_view sprite,
    Vector2 at, Vector2 size, Color colour, float rotation, float outline)
{
    Piece(outlines, name, sprite, at, size + Vector2{outline, outline}, LoopLook::kInk, rotation);
    Piece(parts, name, sprite, at, size, colour, rotation);
}

} // namespace

Color ProgressionLook::MapColour(int map)
{
    const std::size_t slot = static_cast<std::size_t>(map < 1 ? 0 : (map > 7 ? 6 : map - 1));
    return kMaps[slot].slope;
}

ProgressionLook::ShopHeader ProgressionLook::ShopPage(
    engine::GameObject& panel, std::string_view title, std::string_view coinLabel, Color colour)
{
    if (auto* backdrop = panel.GetComponent<engine::Image>()) {
        backdrop->sprite = "gradient";
        backdrop->color = colour;
    }
    ShopHeader header;
    engine::GameObject* bar = UiFactory::CreateGroup(panel, "TitleBar", UiLayout::Row(230.0f, 1.0f));
    header.back = LoopLook::ColourButton(
        bar, "BtnBack", "", UiLayout::At({0.0f, 1.0f}, {140, 140}, {36, -50}), LoopLook::kBlue, "icon_back");
    LoopLook::Caption(bar, "Title", title, 92, UiLayout::At({0.5f, 1.0f}, {520, 140}, {-40, -50}));
    header.coins
        = LoopLook::CoinBadge(bar, "CoinBadge", coinLabel, UiLayout::At({1.0f, 1.0f}, {290, 96}, {-150, -72}), 50);
    header.coinShop = LoopLook::ColourButton(
        bar, "BtnShopCoin", "", UiLayout::At({1.0f, 1.0f}, {104, 104}, {-36, -68}), LoopLook::kGreen, "icon_plus");
    return header;
}

engine::GameObject* ProgressionLook::MapPicture(
    engine::UiParent parent, std::string_view name, int map, const UiLayout& layout)
{
    const MapLook& look = kMaps[static_cast<std::size_t>(map < 1 ? 0 : (map > 7 ? 6 : map - 1))];
    // A framed picture: the scene inside is clipped to the frame's inner rectangle.
    engine::Image* frame = UiFactory::CreateImage(parent, name, "rounded", layout, LoopLook::kInk);
    frame->raycastTarget = false;
    constexpr float kBorder = 8.0f;
    engine::Image* sky
        = UiFactory::CreateImage(frame, "Scene", "", UiLayout::Stretch(kBorder, kBorder, kBorder, kBorder), look.sky);
    sky->raycastTarget = false;
    sky->gameObject().AddComponent<engine::RectMask2D>();
    const float w = layout.size.x - 2 * kBorder;
    const float h = layout.size.y - 2 * kBorder;
    Piece(sky, "Sun", "circle", {w * 0.32f, h * 0.22f}, {h * 0.26f, h * 0.26f}, look.sun);
    Piece(sky, "HillLeft", "circle", {-w * 0.28f, -h * 0.2f}, {w * 0.6f, h * 0.55f}, look.far);
    Piece(sky, "HillRight", "circle", {w * 0.22f, -h * 0.26f}, {w * 0.7f, h * 0.5f}, look.far);
    // A slope down from the top-left platform, and the ground it runs into.
    Piece(sky, "Platform", "rounded", {-w * 0.33f, h * 0.16f}, {w * 0.26f, h * 0.07f}, look.slope);
    Piece(sky, "Slope", "rounded", {-w * 0.02f, -h * 0.04f}, {w * 0.62f, h * 0.07f}, look.slope, -24.0f);
    Piece(sky, "Ground", "rounded", {0.0f, -h * 0.4f}, {w, h * 0.2f}, look.ground);
    Piece(sky, "Hazard", look.hazard, {w * 0.3f, -h * 0.22f}, {h * 0.2f, h * 0.2f}, look.hazardColour);
    // The figure waiting on the platform.
    Piece(sky, "FigureBody", "pill", {-w * 0.36f, h * 0.28f}, {h * 0.06f, h * 0.16f}, LoopLook::kInk);
    Piece(sky, "FigureHead", "circle", {-w * 0.36f, h * 0.4f}, {h * 0.09f, h * 0.09f}, LoopLook::kInk);
    return &frame->gameObject();
}

engine::GameObject* ProgressionLook::SkinPortrait(
    engine::UiParent parent, std::string_view name, int skin, const UiLayout& layout)
{
    const SkinLook& look = kSkins[static_cast<std::size_t>(skin < 0 ? 0 : (skin > 4 ? 4 : skin))];
    engine::GameObject* root = UiFactory::CreateGroup(parent, name, layout);
    const float u = layout.size.y / 100.0f;
    const float line = 2.6f * u;
    Piece(root, "Shadow", "circle", {0.0f, -47.0f * u}, {44.0f * u, 7.0f * u}, Color{0.0f, 0.0f, 0.0f, 0.18f});
    engine::GameObject* outlines = UiFactory::CreateGroup(root, "Outline");
    engine::GameObject* parts = UiFactory::CreateGroup(root, "Parts");
    for (const float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0.0f ? "Left" : "Right";
        Part(*outlines, *parts, "UpLeg" + s, "pill", {side * 6.0f * u, -20.0f * u}, {9.0f * u, 18.0f * u},
            look.upperLeg, 0.0f, line);
        Part(*outlines, *parts, "LowLeg" + s, "pill", {side * 6.5f * u, -34.0f * u}, {8.0f * u, 16.0f * u},
            look.lowerLeg, 0.0f, line);
        Part(*outlines, *parts, "Shoe" + s, "pill", {side * 8.5f * u, -43.0f * u}, {13.0f * u, 6.0f * u}, look.shoe,
            0.0f, line);
    }
    Part(*outlines, *parts, "Hips", "rounded", {0.0f, -10.0f * u}, {24.0f * u, 11.0f * u}, look.hips, 0.0f, line);
    Part(*outlines, *parts, "Torso", "rounded", {0.0f, 5.0f * u}, {25.0f * u, 26.0f * u}, look.torso, 0.0f, line);
    for (const float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0.0f ? "Left" : "Right";
        Part(*outlines, *parts, "UpArm" + s, "pill", {side * 16.5f * u, 9.0f * u}, {8.0f * u, 19.0f * u}, look.upperArm,
            side * 18.0f, line);
        Part(*outlines, *parts, "LowArm" + s, "pill", {side * 20.0f * u, -6.0f * u}, {7.0f * u, 17.0f * u},
            look.lowerArm, side * 6.0f, line);
        Part(*outlines, *parts, "Hand" + s, "circle", {side * 21.0f * u, -15.5f * u}, {7.5f * u, 7.5f * u}, look.hand,
            0.0f, line);
    }
    if (look.clown) {
        Part(*outlines, *parts, "PuffLeft", "circle", {-11.0f * u, 34.0f * u}, {13.0f * u, 13.0f * u}, look.hair, 0.0f,
            line);
        Part(*outlines, *parts, "PuffRight", "circle", {11.0f * u, 34.0f * u}, {13.0f * u, 13.0f * u}, look.hair, 0.0f,
            line);
    } else if (skin != 0) {
        Part(
            *outlines, *parts, "Hair", "circle", {-1.0f * u, 35.0f * u}, {26.0f * u, 17.0f * u}, look.hair, 0.0f, line);
    }
    Part(*outlines, *parts, "Head", "circle", {0.0f, 30.0f * u}, {24.0f * u, 24.0f * u}, look.head, 0.0f, line);
    if (skin == 0) {
        Piece(parts, "Headband", "rounded", {0.0f, 36.0f * u}, {24.0f * u, 4.0f * u}, look.hair);
        Piece(parts, "Stripe", "rounded", {0.0f, 14.0f * u}, {25.0f * u, 3.0f * u}, Color::White());
    }
    if (look.suit) {
        Piece(parts, "Collar", "rounded", {0.0f, 14.0f * u}, {8.0f * u, 8.0f * u}, Color::White(), 45.0f);
        Piece(parts, "Tie", "rounded", {0.0f, 8.0f * u}, {3.0f * u, 12.0f * u}, Color::Hex(0xC62828));
    }
    if (skin == 2) {
        Piece(parts, "Number", "rounded", {0.0f, 5.0f * u}, {4.0f * u, 16.0f * u}, Color::White());
    }
    Piece(parts, "EyeLeft", "circle", {-4.5f * u, 31.0f * u}, {3.2f * u, 3.2f * u}, LoopLook::kInk);
    Piece(parts, "EyeRight", "circle", {4.5f * u, 31.0f * u}, {3.2f * u, 3.2f * u}, LoopLook::kInk);
    Piece(parts, "Smile", "pill", {0.0f, 24.5f * u}, {8.0f * u, 2.2f * u}, LoopLook::kInk);
    if (look.clown) {
        Piece(parts, "Nose", "circle", {0.0f, 28.0f * u}, {5.5f * u, 5.5f * u}, Color::Hex(0xE53935));
    }
    return root;
}

engine::Button* ProgressionLook::VideoButton(engine::UiParent parent, std::string_view name,
    std::string_view progressName, const UiLayout& layout, engine::Text*& progress, int fontSize)
{
    engine::Button* button = LoopLook::ColourButton(parent, name, "", layout, kVideo);
    const float h = layout.size.y;
    LoopLook::Icon(
        button, "Icon", "icon_video", UiLayout::At({0.5f, 0.5f}, {h * 0.62f, h * 0.62f}, {-h * 0.55f, h * 0.04f}));
    progress = LoopLook::Caption(button, progressName, "0/1", fontSize,
        UiLayout::At({0.5f, 0.5f}, {h * 1.6f, h}, {h * 0.45f, h * 0.04f}), engine::TextAnchor::MiddleLeft);
    return button;
}

engine::Button* ProgressionLook::SwitchState(
    engine::UiParent parent, std::string_view name, bool on, const UiLayout& layout)
{
    engine::Button* button = UiFactory::CreateButton(parent, name, "", layout, 40, on ? LoopLook::kGreen : kOff);
    button->GetComponent<engine::Image>()->sprite = "pill";
    const float h = layout.size.y;
    const float w = layout.size.x;
    const float knob = h * 0.8f;
    Piece(button, "Knob", "circle", {on ? w * 0.5f - h * 0.5f : -w * 0.5f + h * 0.5f, 0.0f}, {knob, knob},
        Color::White());
    LoopLook::Caption(button, "Text", on ? "ON" : "OFF", static_cast<int>(h * 0.42f),
        UiLayout::Center({w - h, h}, {on ? -h * 0.4f : h * 0.4f, 0.0f}));
    return button;
}

engine::Button* ProgressionLook::CloseButton(engine::GameObject& card, std::string_view name)
{
    return LoopLook::ColourButton(
        card, name, "", UiLayout::At({1.0f, 1.0f}, {120, 120}, {30, 30}), LoopLook::kRed, "icon_close");
}

engine::Text* ProgressionLook::CardTitle(engine::GameObject& card, std::string_view text, Color ribbon)
{
    engine::Image* band
        = UiFactory::CreateImage(card, "Ribbon", "pill", UiLayout::At({0.5f, 1.0f}, {640, 130}, {0, 60}), ribbon);
    band->raycastTarget = false;
    return LoopLook::Caption(band, "Title", text, 72, UiLayout::Stretch());
}
